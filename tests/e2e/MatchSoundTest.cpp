// What a player hears of a match, recorded through the loopback device as `--audio-out` does:
// the boot path from "Main" with the player bot, and the title giving way to a match. The
// recording must be, sample for sample, the match's music plus one effect clip from the very
// frame of each event the game reported (a ball thrown, a hit, a knock-out, the win, a press of
// the result button) — nothing missing, nothing late, nothing else — and it never clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/bot/PlayerBot.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/characters/CharacterView.h"
#include "game/hud/InGameUiView.h"
#include "game/match/InGameController.h"
#include "game/match/InGameVariant.h"
#include "game/shell/TitleScene.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/SoundManager.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace match_sound_test {

using game::InGameConstant;

constexpr int kRate = engine::AudioDevice::kDefaultSampleRate;
constexpr double kQuantum = 1.0 / 32768;
constexpr std::int64_t kFrameSamples = 735;  // one 1/60 s frame

// One clip heard from a sample of the recording on.
struct Onset {
    std::string clip;
    std::int64_t at = 0;
    std::string what;  // the event, for the messages
};

class MatchSoundTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSeed = 1;
    const engine::LogLevel previousFilter = engine::Log::Filter();  // the registry lowers it
    testing_support::ScopedStoreFolder store{"match-sound"};
    testing_support::TempFolder folder{"match-sound-wav"};
    engine::World world{testing_support::TestOptions(kSeed)};
    std::vector<Onset> onsets;  // the effects, in the order their events came
    std::int64_t musicAt = -1;  // where the match's music began
    std::int64_t titleMusicAt = -1;
    std::map<std::string, int> heard;  // events by effect
    std::vector<float> left;
    int sink = 0;
    std::weak_ptr<game::InGameModel> won;
    bool listening = false;

    void SetUp() override {
        engine::Screen::Of(world).SetSize(1080, 1920);
        engine::AudioSystem::Of(world).SetDevice(engine::AudioDevice::OpenLoopback(folder.path() / "match.wav", kRate));
        sink = engine::Log::AddEventSink([this](std::string_view kind, std::string_view detail) {
            if (kind == game::CharacterView::kEventBallThrown) Add("SE_THROW", std::string(detail));
            else if (kind == game::CharacterView::kEventHit) Add("SE_HIT", std::string(detail));
            else if (kind == game::CharacterView::kEventKnockOut) Add("SE_KNOCKOUT", std::string(detail));
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        engine::Log::SetFilter(previousFilter);
    }

    std::int64_t Clock() { return engine::AudioSystem::Of(world).clockFrames(); }
    // Heard from the start of the running frame's audio; one start of a clip a frame.
    void Add(const std::string& clip, const std::string& what) {
        const std::int64_t at = Clock();
        ++heard[clip];
        for (const Onset& o : onsets)
            if (o.clip == clip && o.at == at) return;
        onsets.push_back({clip, at, what});
    }
    game::InGameController* Controller() const { return world.FindObjectOfType<game::InGameController>(); }
    game::SoundManager* Sound() const { return game::SoundManager::Instance(); }

    // One frame, noting the onsets that only show after it: the music, the win, the button.
    void Frame() {
        const std::int64_t before = Clock();
        if (!listening && world.sceneName() == "InGame") {
            if (auto* hud = world.FindObjectOfType<game::InGameUiView>(true); hud && hud->resulButton) {
                hud->resulButton->GetComponent<engine::Button>()->AddClickListener([this] { Add("SE_001", "the result button"); });
                listening = true;
            }
        }
        world.StepFrame(world.project().headlessFrameTime);
        if (game::SoundManager* sound = Sound()) {
            if (titleMusicAt < 0 && sound->IsPlaying<templates::BGMContainer>("BGM_001")) titleMusicAt = before;
            if (musicAt < 0 && sound->IsPlaying<templates::BGMContainer>("BGM_002")) musicAt = before;
        }
        if (game::InGameController* c = Controller(); c && c->GetInGameVariant()) {
            const auto& model = c->GetInGameVariant()->inGameModel;
            if (model && model->inGameStatus == InGameConstant::InGameStatus::Success && won.lock() != model) {
                won = model;
                onsets.push_back({"SE_GOAL", before, "the win"});
                ++heard["SE_GOAL"];
            }
        }
    }

    void Record() {
        engine::AudioDevice& device = engine::AudioSystem::Of(world).device();
        device.Finish();
        engine::SoundFile in = engine::SoundFile::OpenRead(folder.path() / "match.wav");
        ASSERT_EQ(in.channels(), 2);
        const std::vector<float> both = in.ReadAll();
        for (std::size_t i = 0; i < both.size(); i += 2) {
            ASSERT_EQ(both[i], both[i + 1]) << i;
            left.push_back(both[i]);
        }
        ASSERT_EQ(static_cast<std::int64_t>(left.size()), Clock());
    }
    const std::vector<float>& Clip(const std::string& name) {
        return world.resources().Load<engine::AudioClip>("sound/" + name)->samples();
    }

    // The recording against the music from `musicFrom` on (looping, at full volume once
    // `fadeEnd` is reached; before it the samples are not compared) plus every onset's clip.
    // The first frame of each sound is left out: the mixer may ease a voice in.
    void ExpectMusicAndEffects(const std::string& music, std::int64_t musicFrom, std::int64_t fadeEnd,
                               std::int64_t from, std::int64_t to) {
        std::vector<double> model(left.size(), 0.0);
        std::vector<char> compared(left.size(), 0);
        const std::vector<float>& tune = Clip(music);
        for (std::int64_t i = std::max(from, musicFrom); i < to; ++i) {
            model[static_cast<std::size_t>(i)] = tune[static_cast<std::size_t>((i - musicFrom) % static_cast<std::int64_t>(tune.size()))];
            compared[static_cast<std::size_t>(i)] = i >= fadeEnd;
        }
        for (const Onset& o : onsets) {
            const std::vector<float>& clip = Clip(o.clip);
            for (std::size_t k = 0; k < clip.size() && o.at + static_cast<std::int64_t>(k) < to; ++k)
                model[static_cast<std::size_t>(o.at) + k] += clip[k];
        }
        for (const Onset& o : onsets)
            for (std::int64_t i = o.at; i < std::min<std::int64_t>(o.at + kFrameSamples, to); ++i)
                compared[static_cast<std::size_t>(i)] = 0;
        int checked = 0;
        for (std::int64_t i = from; i < to; ++i) {
            const auto s = static_cast<std::size_t>(i);
            if (!compared[s]) continue;
            ++checked;
            if (std::fabs(left[s] - model[s]) > 3 * kQuantum) {
                std::string near;
                for (const Onset& o : onsets)
                    if (o.at <= i && i < o.at + static_cast<std::int64_t>(Clip(o.clip).size()))
                        near += " " + o.clip + " from frame " + std::to_string(o.at / kFrameSamples + 1) + " (" + o.what + ")";
                FAIL() << "at " << static_cast<double>(i) / kRate << " s (frame " << i / kFrameSamples + 1 << ") the recording is "
                       << left[s] << ", the music and effects " << model[s] << "; sounding:" << (near.empty() ? " none" : near);
            }
        }
        EXPECT_GT(checked, (to - from) / 2) << "most of the recording is compared";
    }
    // Peak and level of the recording over [from, to).
    double PeakDb(std::int64_t from, std::int64_t to) const {
        float peak = 0;
        for (std::int64_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(left[static_cast<std::size_t>(i)]));
        return 20 * std::log10(std::max(peak, 1e-9f));
    }
    double RmsDb(std::int64_t from, std::int64_t to) const {
        double sum = 0;
        for (std::int64_t i = from; i < to; ++i) sum += double(left[static_cast<std::size_t>(i)]) * left[static_cast<std::size_t>(i)];
        return 10 * std::log10(std::max(sum / static_cast<double>(to - from), 1e-18));
    }
};

// The README's boot path: "Main" hands over its settings and loads the match, the bot plays
// until it has won a stage and pressed the result button.
TEST_F(MatchSoundTest, TheBootedMatchSoundsItsMusicAndAnEffectInTheFrameOfEachEvent) {
    engine::InputState::Of(world).SetSource(std::make_unique<bot::PlayerBot>(world, kSeed ^ 0x9e3779b9u));
    world.LoadScene("Main");
    // Until the bot has won an attempt and pressed the result button after it, and a second on.
    int pressedAt = -1, pressesBeforeTheWin = -1;
    for (int frame = 1; frame <= 9000 && (pressedAt < 0 || frame < pressedAt + 60); ++frame) {
        Frame();
        if (pressesBeforeTheWin < 0 && heard["SE_GOAL"] > 0) pressesBeforeTheWin = heard["SE_001"];
        if (pressedAt < 0 && pressesBeforeTheWin >= 0 && heard["SE_001"] > pressesBeforeTheWin) pressedAt = frame;
    }
    ASSERT_GT(pressedAt, 0) << "the bot won an attempt and pressed the result button";
    for (const char* clip : {"SE_THROW", "SE_HIT", "SE_KNOCKOUT", "SE_GOAL", "SE_001"}) EXPECT_GT(heard[clip], 0) << clip;
    ASSERT_GE(musicAt, 0);
    EXPECT_LT(musicAt, 2 * kFrameSamples) << "the match's music starts with the match scene";
    EXPECT_LT(titleMusicAt, 0) << "no title on this path";
    Record();
    if (HasFatalFailure()) return;

    const std::int64_t end = static_cast<std::int64_t>(left.size());
    const std::int64_t fadeEnd = musicAt + kRate + 2 * kFrameSamples;  // a second's fade in, and its last frame
    ExpectMusicAndEffects("BGM_002", musicAt, fadeEnd, 0, end);
    // Before the match's scene started, nothing; then the music all the way, and nothing clips.
    EXPECT_EQ(PeakDb(0, musicAt), -180);
    for (std::int64_t second = fadeEnd; second + kRate <= end; second += kRate)
        EXPECT_GT(RmsDb(second, second + kRate), -30) << "music at " << static_cast<double>(second) / kRate << " s";
    EXPECT_LT(PeakDb(0, end), -1.0);
}

// From the title into a match: the title's music fades out over the match's first second while
// the match's fades in; then only the match's music plays.
TEST_F(MatchSoundTest, TheTitlesMusicGivesWayToTheMatchs) {
    world.LoadScene("Title");
    for (int i = 0; i < 90; ++i) Frame();
    ASSERT_EQ(titleMusicAt, 0);
    world.FindObjectOfType<game::TitleScene>()->OnMatchClicked();
    for (int i = 0; i < 600 && world.sceneName() != "InGame"; ++i) Frame();
    ASSERT_EQ(world.sceneName(), "InGame");
    Frame();  // the match scene's first frame: its objects start
    ASSERT_GE(musicAt, 0);
    const std::vector<std::string> both{"BGM_001", "BGM_002"};
    EXPECT_EQ(Sound()->GetPlaying<templates::BGMContainer>(), both) << "fading across";
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(Sound()->GetPlaying<templates::BGMContainer>(), std::vector<std::string>{"BGM_002"});
    Record();
    if (HasFatalFailure()) return;

    // The title's music alone up to the match, the match's alone a second after it came in.
    const std::int64_t end = static_cast<std::int64_t>(left.size());
    ExpectMusicAndEffects("BGM_001", 0, kFrameSamples, 0, musicAt);
    ExpectMusicAndEffects("BGM_002", musicAt, musicAt + kRate + 2 * kFrameSamples, musicAt + kRate + 2 * kFrameSamples, end);
    EXPECT_LT(PeakDb(0, end), -1.0);
}

}  // namespace match_sound_test
