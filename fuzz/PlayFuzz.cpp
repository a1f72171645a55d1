// The game itself, played with fuzzed touches: the shipped scenes from the boot scene, the title
// or the match, on the headless frame time, with fingers and the mouse tapping, dragging and
// flicking anywhere on the screen (the HUD's buttons, the result panel, dialogs, fades). While
// it plays, and after, the game's promises must hold:
//  - no error, assertion or exception in the log;
//  - the save record, when there is one, reads back and names a stage that exists;
//  - the input as the game recorded it, replayed into a new world from the same seed, plays the
//    same game: the same attempts, the same record and every object in the same place.
//
// The input: byte 0 picks the scene, byte 1 the seed, then four bytes an event: frames to wait
// (0 to 31) before it, the pointer and what it does, and where, in 256ths of the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessFrames.h"
#include "app/MatchLog.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/RecordedInput.h"
#include "engine/scene/TreePrinter.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/match/StageController.h"
#include "game/storage/SaveData.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kTailFrames = 240;   // after the last event: fades, result windows and panels play out
constexpr int kMaxFrames = 2400;   // 40 s of game time at most
constexpr std::size_t kMaxEvents = 400;
const char* const kScenes[] = {"Main", "Title", "InGame"};

struct TimedEvent {
    int frame;  // 1: the first frame read
    engine::InputEvent event;
};

std::vector<TimedEvent> Decode(const std::uint8_t* data, std::size_t size) {
    std::vector<TimedEvent> events;
    int frame = 1;
    for (std::size_t at = 2; at + 4 <= size && events.size() < kMaxEvents; at += 4) {
        frame += data[at] % 32;
        const int pointer = data[at + 1] & 3;  // fingers 0 to 2, or the mouse's left button
        const int action = (data[at + 1] >> 2) & 3;
        const engine::Vec2 p((data[at + 2] + 0.5f) * kWidth / 256.0f, (data[at + 3] + 0.5f) * kHeight / 256.0f);
        using E = engine::InputEvent;
        E e;
        if (pointer == 3) {
            e = action == 0 ? E::MouseDown(0, p) : action == 3 ? E::MouseUp(0, p) : E::MouseMove(p);
        } else {
            e = action == 0 ? E::FingerDown(pointer, p)
                : action == 1 ? E::FingerMove(pointer, p)
                : action == 2 ? E::FingerUp(pointer, p)
                              : E::FingerCancel(pointer, p);
        }
        events.push_back({frame, e});
    }
    return events;
}

// Plays the decoded events, each at its frame.
class FuzzedTouches final : public engine::InputSource {
public:
    explicit FuzzedTouches(std::vector<TimedEvent> events) : events_(events.begin(), events.end()) {}
    void ReadFrame(std::vector<engine::InputEvent>& out) override {
        ++frame_;
        while (!events_.empty() && events_.front().frame <= frame_) {
            out.push_back(events_.front().event);
            events_.pop_front();
        }
    }

private:
    std::deque<TimedEvent> events_;
    int frame_ = 0;
};

// Every error the log reports while it lives.
class ErrorLines {
public:
    ErrorLines()
        : sink_(engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
              if (level >= engine::LogLevel::Error) lines_ += std::string(text) + "\n";
          })) {}
    ~ErrorLines() { engine::Log::RemoveSink(sink_); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;
    const std::string& lines() const { return lines_; }

private:
    std::string lines_;
    int sink_;
};

int g_stageCount = 0;  // the match scene's stages

// What a run left: what a replay must leave the same.
struct Outcome {
    std::string attempts;
    std::string record;
    std::string tree;
};

Outcome Play(const char* scene, std::uint32_t seed, int frames, std::unique_ptr<engine::InputSource> input,
             const std::filesystem::path* recordTo, const char* run) {
    // A store of the run's own, empty, so a replay starts from the same record.
    const auto store = fuzz_support::Scratch().path() / (std::string("store-") + run);
    std::filesystem::remove_all(store);
    std::filesystem::create_directories(store);
    engine::KeyValueStore::Default().SetFolder(store);

    engine::WorldOptions options = fuzz_support::Options();
    options.seed = seed;
    Outcome outcome;
    {
        engine::World world(std::move(options));
        const ErrorLines errors;
        app::HeadlessFrames driver(kWidth, kHeight);
        driver.Attach(world);
        engine::InputState& state = engine::InputState::Of(world);
        state.SetSource(std::move(input));
        if (recordTo) state.StartRecording(*recordTo);
        try {
            world.LoadScene(scene);
        } catch (const engine::LoadError& e) {
            fuzz_support::Fail(std::string("a shipped scene does not load: ") + e.what());
        }
        app::MatchLog match(world);
        for (int i = 0; i < frames; ++i) {
            driver.NextFrame(world);
            match.AfterFrame();
            if (!errors.lines().empty())
                fuzz_support::Fail(std::string(run) + " run, frame " + std::to_string(i + 1) + ": the log reports\n" +
                                   errors.lines());
        }
        state.StopRecording();
        for (const app::AttemptRecord& a : match.attempts()) outcome.attempts += a.Line() + "\n";
        std::ostringstream tree;
        engine::PrintTree(world, tree);
        outcome.tree = tree.str();
    }
    templates::SaveData record;
    if (record.IsExist()) {
        if (!record.Load()) fuzz_support::Fail(std::string(run) + " run: the save record does not read back");
        if (record.stageGroupId < 1 || record.stageGroupId > g_stageCount)
            fuzz_support::Fail(std::string(run) + " run: the save record names stage " +
                               std::to_string(record.stageGroupId) + " of 1 to " + std::to_string(g_stageCount));
        outcome.record = std::to_string(record.stageGroupId);
    } else {
        outcome.record = "none";
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::SetUp();
    engine::World world(fuzz_support::Options());
    world.LoadScene("InGame");
    const auto* controller = world.FindObjectOfType<game::StageController>(true);
    if (!controller) fuzz_support::Fail("the match scene has no stage controller");
    g_stageCount = static_cast<int>(controller->stageTemplateList.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const char* scene = kScenes[data[0] % std::size(kScenes)];
    const std::uint32_t seed = data[1];
    std::vector<TimedEvent> events = Decode(data, size);
    const int frames = std::min(kMaxFrames, (events.empty() ? 0 : events.back().frame) + kTailFrames);

    const auto recording = fuzz_support::Scratch().path() / "played.txt";
    const Outcome played = Play(scene, seed, frames, std::make_unique<FuzzedTouches>(std::move(events)), &recording, "played");
    std::unique_ptr<engine::RecordedInput> replay;
    try {
        replay = engine::RecordedInput::Load(recording);
    } catch (const std::exception& e) {
        fuzz_support::Fail(std::string("the game's own recording does not read back: ") + e.what());
    }
    const Outcome replayed = Play(scene, seed, frames, std::move(replay), nullptr, "replayed");
    if (played.attempts != replayed.attempts)
        fuzz_support::Fail("the replay's attempts differ:\n" + played.attempts + "-- replayed:\n" + replayed.attempts);
    if (played.record != replayed.record)
        fuzz_support::Fail("the replay's save record differs: " + played.record + " against " + replayed.record);
    if (played.tree != replayed.tree)
        fuzz_support::Fail("the replay's objects differ:\n" + played.tree + "-- replayed:\n" + replayed.tree);
    return 0;
}
