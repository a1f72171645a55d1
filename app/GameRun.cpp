#include "app/GameRun.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "app/LogTally.h"
#include "app/MatchLog.h"
#include "app/bot/PlayerBot.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "engine/input/InputFileError.h"
#include "engine/input/InputState.h"
#include "engine/input/RecordedInput.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TreePrinter.h"
#include "engine/scene/World.h"
#include "game/characters/CharacterView.h"
#include "game/match/StageController.h"
#include "game/storage/SaveData.h"

namespace app {

namespace {

// Game time one attempt may take before a run of --matches calls it stuck: the bot gives up
// well before this, so only a run without it (a replay cut short, say) reaches it.
constexpr double kAttemptSecondsLimit = bot::PlayerBot::kGiveUpSeconds + 60;

// The scenes under `assets`, by name, for a message about one that is not there.
std::string SceneNames(const std::filesystem::path& assets) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "scenes", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    return list.empty() ? "none" : list;
}

// --save-loop: the record as the game reads it, then saved over and over, each save said once
// the store has it, so whoever kills the process knows which values may be on disk.
int RunSaveLoop(int count, std::ostream& out, std::ostream& err) {
    templates::SaveData record;
    if (!record.IsExist()) {
        out << "record: none" << std::endl;
    } else if (record.Load()) {
        out << "record: " << record.stageGroupId << std::endl;
    } else {
        err << "error: the save record in '" << engine::KeyValueStore::Default().file().string()
            << "' is there but cannot be read\n";
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        record.stageGroupId = record.stageGroupId == std::numeric_limits<std::int32_t>::max() ? 1 : record.stageGroupId + 1;
        if (!record.Save()) {
            err << "error: saving " << record.stageGroupId << " failed\n";
            return 1;
        }
        out << "saved " << record.stageGroupId << std::endl;
    }
    return 0;
}

}  // namespace

std::string EventSummary(int thrown, int hits, int knockOuts) {
    struct Kind {
        int n;
        const char* one;
        const char* many;
    };
    const Kind kinds[] = {{thrown, "ball thrown", "balls thrown"}, {hits, "hit", "hits"}, {knockOuts, "knock-out", "knock-outs"}};
    std::string line = "events:";
    const char* separator = " ";
    for (const Kind& k : kinds) {
        line += separator + std::to_string(k.n) + " " + (k.n == 1 ? k.one : k.many);
        separator = ", ";
    }
    return line;
}

// --stage K: every attempt on stage K. The first attempt plays the saved stage, so the record
// says K before the scene loads; a won attempt would go on to the next stage, so the stage
// controller is set one back as soon as it is won, and the result button's next stage is K
// again. Without --data-dir the record goes into a temporary store, so the player's own
// progress is left as it was.
class StagePin {
public:
    explicit StagePin(int stage) : stage_(stage) {}
    ~StagePin() {
        if (temporary_.empty()) return;
        engine::KeyValueStore::Default().SetFolder(previous_);
        std::error_code ec;
        std::filesystem::remove_all(temporary_, ec);
    }
    StagePin(const StagePin&) = delete;
    StagePin& operator=(const StagePin&) = delete;

    // K is checked against the stages the scene ships before anything is written: a refused
    // option leaves the record (and the folders) as they were.
    bool BeforeScene(engine::World& world, const std::string& scene, bool ownDataFolder, std::ostream& err) {
        if (!Validate(world, scene, err)) return false;
        engine::KeyValueStore& store = engine::KeyValueStore::Default();
        if (!ownDataFolder) {
            std::string pattern = (std::filesystem::temp_directory_path() / "splatdash-stage-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                err << "error: --stage " << stage_ << ": cannot make a temporary data folder in '"
                    << std::filesystem::temp_directory_path().string() << "'\n";
                return false;
            }
            temporary_ = pattern;
            previous_ = store.folder();
            store.SetFolder(temporary_);
        }
        templates::SaveData record;
        record.stageGroupId = stage_;
        if (!record.Save()) {
            err << "error: --stage " << stage_ << ": the save store in '" << store.folder().string()
                << "' cannot hold the stage to play\n";
            return false;
        }
        return true;
    }

    void AfterScene(engine::World& world) { controller_ = world.FindObjectOfType<game::StageController>(true); }

    void AfterAttempt(const AttemptRecord& attempt) {
        if (attempt.won() && controller_) controller_->Initialize(stage_ - 1);
    }

private:
    // The scene's data, read and built apart from the world (nothing of it wakes), tells how
    // many stages its stage controller holds.
    bool Validate(engine::World& world, const std::string& scene, std::ostream& err) const {
        std::vector<std::unique_ptr<engine::SceneObject>> objects;
        try {
            objects = engine::SceneLoader(world).LoadScene(scene);
        } catch (const engine::LoadError& e) {
            err << "error: " << e.what() << "\n";
            return false;
        }
        const game::StageController* controller = nullptr;
        for (const auto& o : objects) {
            const auto found = o->GetComponentsInChildren<game::StageController>(true);
            if (!found.empty()) {
                controller = found.front();
                break;
            }
        }
        if (!controller) {
            err << "error: --stage needs a scene with stages; '" << scene << "' has none\n";
            return false;
        }
        const int stages = static_cast<int>(controller->stageTemplateList.size());
        if (stage_ > stages) {
            err << "error: --stage " << stage_ << ": '" << scene << "' has stages 1 to " << stages << "\n";
            return false;
        }
        return true;
    }

    int stage_;
    std::filesystem::path temporary_;
    std::filesystem::path previous_;
    engine::Ref<game::StageController> controller_;
};

struct GameSession::State {
    State(const AppOptions& o, std::filesystem::path a, FrameDriver& d, std::ostream& output, std::ostream& errors)
        : options(o), assets(std::move(a)), driver(d), out(output), err(errors) {}
    const AppOptions& options;
    std::filesystem::path assets;
    FrameDriver& driver;
    std::ostream& out;
    std::ostream& err;
    std::unique_ptr<engine::World> world;
    std::optional<LogTally> logged;
    std::optional<StagePin> pin;
    std::optional<engine::EventTally> events;
    std::optional<MatchLog> match;
    bool closed = false;
    long long frame = 0;
    long long maxFrames = 0;
    bool untilClosed = false;

    void Report(int ended) {
        const auto& attempts = match->attempts();
        for (std::size_t i = attempts.size() - static_cast<std::size_t>(ended); i < attempts.size(); ++i) {
            out << attempts[i].Line() << std::endl;  // as it happens, for whoever watches a long run
            if (pin) pin->AfterAttempt(attempts[i]);
        }
    }
};

GameSession::GameSession(const AppOptions& options, std::filesystem::path assets, FrameDriver& driver,
                         std::ostream& out, std::ostream& err)
    : state_(std::make_unique<State>(options, std::move(assets), driver, out, err)) {}

GameSession::~GameSession() = default;

bool GameSession::Start() {
    State& s = *state_;
    const AppOptions& options = s.options;
    std::ostream& err = s.err;
    const std::filesystem::path sceneFile = s.assets / "scenes" / (options.scene + ".json");
    if (std::error_code ec; !std::filesystem::is_regular_file(sceneFile, ec)) {
        err << "error: there is no scene '" << options.scene << "' (" << sceneFile.string()
            << "); the scenes there: " << SceneNames(s.assets) << "\n";
        return false;
    }
    engine::WorldOptions wo;
    try {
        wo.project = engine::ProjectSettings::Load(s.assets / "project.json");
    } catch (const engine::LoadError& e) {
        err << "error: " << e.what() << "\n";
        return false;
    }
    wo.assetsRoot = s.assets;
    wo.seed = options.seed;
    s.world = std::make_unique<engine::World>(std::move(wo));
    engine::World& world = *s.world;
    s.logged.emplace();

    // The device's input and screen, then what replaces its input: all in place before the
    // scene loads, so that its first frame is the scene's.
    s.driver.Attach(world);
    if (options.renderScaleSet) engine::Screen::Of(world).FixRenderScale(options.renderScale);
    // A desktop screen has no cut-outs; the command line lends it some, so the layout around
    // them can be seen.
    if (options.safeAreaLeft > 0 || options.safeAreaRight > 0) {
        engine::Screen& screen = engine::Screen::Of(world);
        screen.SetSafeArea({static_cast<float>(options.safeAreaLeft), 0,
                            static_cast<float>(screen.width() - options.safeAreaLeft - options.safeAreaRight),
                            static_cast<float>(screen.height())});
    }
    engine::InputState& input = engine::InputState::Of(world);
    if (!options.inputFile.empty()) {
        try {
            input.SetSource(engine::RecordedInput::Load(options.inputFile));
        } catch (const engine::InputFileError& e) {
            err << "error: " << e.what() << "\n";
            return false;
        }
    } else if (options.bot) {
        // Its own numbers, apart from the world's, drawn from the same seed.
        input.SetSource(std::make_unique<bot::PlayerBot>(world, options.seed ^ 0x9e3779b9u));
    }
    if (!options.recordFile.empty()) {
        try {
            input.StartRecording(options.recordFile);
        } catch (const std::runtime_error& e) {
            err << "error: " << e.what() << "\n";
            return false;
        }
    }
    if (!options.audioOutFile.empty()) {
        try {
            engine::AudioSystem::Of(world).SetDevice(engine::AudioDevice::OpenLoopback(options.audioOutFile));
        } catch (const std::runtime_error& e) {
            err << "error: " << e.what() << "\n";
            return false;
        }
    }

    if (options.stage > 0) {
        s.pin.emplace(options.stage);
        if (!s.pin->BeforeScene(world, options.scene, !options.dataDir.empty(), err)) return false;
    }
    try {
        world.LoadScene(options.scene);
    } catch (const engine::LoadError& e) {
        err << "error: " << e.what() << "\n";
        return false;
    }
    if (s.pin) s.pin->AfterScene(world);
    s.events.emplace();
    s.match.emplace(world);
    if (options.matches > 0 && !s.match->hasMatch()) {
        err << "error: --matches needs a scene with a match; '" << options.scene << "' has none\n";
        return false;
    }
    if (options.matches > 0) {
        // A player at the window takes the time they take; a run on its own is stuck when its
        // game time runs far past what the attempts should need.
        const float frameTime = world.project().headlessFrameTime;
        const double limit = kAttemptSecondsLimit * options.matches;
        s.maxFrames = s.driver.interactive() ? std::numeric_limits<long long>::max()
                                             : static_cast<long long>(std::ceil(limit / frameTime));
    } else {
        s.untilClosed = s.driver.interactive() && !options.framesSet;
    }
    return true;
}

bool GameSession::Step() {
    State& s = *state_;
    if (s.options.matches > 0) {
        if (static_cast<int>(s.match->attempts().size()) >= s.options.matches || s.frame >= s.maxFrames) return false;
    } else if (!s.untilClosed && s.frame >= s.options.frames) {
        return false;
    }
    if (!s.driver.NextFrame(*s.world)) {
        s.closed = true;
        return false;
    }
    ++s.frame;
    s.Report(s.match->AfterFrame());
    return true;
}

int GameSession::Finish() {
    State& s = *state_;
    const AppOptions& options = s.options;
    std::ostream& out = s.out;
    std::ostream& err = s.err;
    const MatchLog& match = *s.match;
    int status = 0;
    if (options.matches > 0 && !s.closed && static_cast<int>(match.attempts().size()) < options.matches) {
        err << "error: " << options.matches << " attempts asked for, " << match.attempts().size()
            << " ended in " << s.world->time().time() << " game seconds; attempt "
            << match.attempts().size() + 1 << " did not end\n";
        status = 1;
    }
    if (!match.attempts().empty()) out << match.Summary();
    if (options.matches > 0) out << s.logged->Line() << "\n";
    if (options.printTree) engine::PrintTree(*s.world, out);
    const Counts c = counts();
    out << EventSummary(c.thrown, c.hits, c.knockOuts) << "\n";
    // Last, where a person sees them: the files the run made.
    if (!s.driver.Finish(out, err)) status = 1;
    if (!options.audioOutFile.empty()) {
        try {
            engine::AudioDevice& device = engine::AudioSystem::Of(*s.world).device();
            device.Finish();
            out << "sound: " << options.audioOutFile << " ("
                << static_cast<double>(device.renderedFrames()) / device.sampleRate() << " s)\n";
        } catch (const engine::SoundFileError& e) {
            err << "error: " << e.what() << "\n";
            status = 1;
        }
    }
    return status;
}

engine::World& GameSession::world() { return *state_->world; }

GameSession::Counts GameSession::counts() const {
    const State& s = *state_;
    Counts c;
    if (s.match) c.attempts = s.match->attempts();
    if (s.logged) {
        c.errors = s.logged->errors();
        c.warnings = s.logged->warnings();
    }
    if (s.events) {
        c.thrown = s.events->Count(game::CharacterView::kEventBallThrown);
        c.hits = s.events->Count(game::CharacterView::kEventHit);
        c.knockOuts = s.events->Count(game::CharacterView::kEventKnockOut);
    }
    return c;
}

int RunGame(const AppOptions& options, const std::filesystem::path& assets, FrameDriver& driver, std::ostream& out,
            std::ostream& err) {
    if (options.saveLoop > 0) return RunSaveLoop(options.saveLoop, out, err);
    GameSession session(options, assets, driver, out, err);
    if (!session.Start()) return 1;
    while (session.Step()) {
    }
    return session.Finish();
}

}  // namespace app
