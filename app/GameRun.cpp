#include "app/GameRun.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
#include "engine/scene/TreePrinter.h"
#include "engine/scene/World.h"
#include "game/characters/CharacterView.h"

namespace app {

namespace {

// Game time one attempt may take before a run of --matches calls it stuck: the bot gives up
// well before this, so only a run without it (a replay cut short, say) reaches it.
constexpr double kAttemptSecondsLimit = bot::PlayerBot::kGiveUpSeconds + 60;

// "events: 12 balls thrown, 5 hits, 1 knock-out": what the run's log counted, so a person can
// see at a glance that the scene did something.
std::string EventSummary(const engine::EventTally& tally) {
    struct Kind {
        const char* name;
        const char* one;
        const char* many;
    };
    const Kind kinds[] = {
        {game::CharacterView::kEventBallThrown, "ball thrown", "balls thrown"},
        {game::CharacterView::kEventHit, "hit", "hits"},
        {game::CharacterView::kEventKnockOut, "knock-out", "knock-outs"},
    };
    std::string line = "events:";
    const char* separator = " ";
    for (const Kind& k : kinds) {
        const int n = tally.Count(k.name);
        line += separator + std::to_string(n) + " " + (n == 1 ? k.one : k.many);
        separator = ", ";
    }
    return line;
}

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

}  // namespace

int RunGame(const AppOptions& options, const std::filesystem::path& assets, FrameDriver& driver, std::ostream& out,
            std::ostream& err) {
    const std::filesystem::path sceneFile = assets / "scenes" / (options.scene + ".json");
    if (std::error_code ec; !std::filesystem::is_regular_file(sceneFile, ec)) {
        err << "error: there is no scene '" << options.scene << "' (" << sceneFile.string()
            << "); the scenes there: " << SceneNames(assets) << "\n";
        return 1;
    }
    engine::WorldOptions wo;
    try {
        wo.project = engine::ProjectSettings::Load(assets / "project.json");
    } catch (const engine::LoadError& e) {
        err << "error: " << e.what() << "\n";
        return 1;
    }
    wo.assetsRoot = assets;
    wo.seed = options.seed;
    engine::World world(std::move(wo));
    const LogTally logged;

    // The device's input and screen, then what replaces its input: all in place before the
    // scene loads, so that its first frame is the scene's.
    driver.Attach(world);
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
            return 1;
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
            return 1;
        }
    }
    if (!options.audioOutFile.empty()) {
        try {
            engine::AudioSystem::Of(world).SetDevice(engine::AudioDevice::OpenLoopback(options.audioOutFile));
        } catch (const std::runtime_error& e) {
            err << "error: " << e.what() << "\n";
            return 1;
        }
    }

    try {
        world.LoadScene(options.scene);
    } catch (const engine::LoadError& e) {
        err << "error: " << e.what() << "\n";
        return 1;
    }
    const engine::EventTally events;
    MatchLog match(world);
    if (options.matches > 0 && !match.hasMatch()) {
        err << "error: --matches needs a scene with a match; '" << options.scene << "' has none\n";
        return 1;
    }

    int status = 0;
    const auto report = [&](int ended) {
        const auto& attempts = match.attempts();
        for (std::size_t i = attempts.size() - static_cast<std::size_t>(ended); i < attempts.size(); ++i)
            out << attempts[i].Line() << "\n";
    };
    bool closed = false;
    if (options.matches > 0) {
        // A player at the window takes the time they take; a run on its own is stuck when its
        // game time runs far past what the attempts should need.
        const float frameTime = world.project().headlessFrameTime;
        const double limit = kAttemptSecondsLimit * options.matches;
        const long long maxFrames = driver.interactive() ? std::numeric_limits<long long>::max()
                                                         : static_cast<long long>(std::ceil(limit / frameTime));
        long long frame = 0;
        while (static_cast<int>(match.attempts().size()) < options.matches && frame < maxFrames) {
            if (!driver.NextFrame(world)) {
                closed = true;
                break;
            }
            ++frame;
            report(match.AfterFrame());
        }
        if (!closed && static_cast<int>(match.attempts().size()) < options.matches) {
            err << "error: " << options.matches << " attempts asked for, " << match.attempts().size()
                << " ended in " << world.time().time() << " game seconds; attempt "
                << match.attempts().size() + 1 << " did not end\n";
            status = 1;
        }
    } else {
        const bool untilClosed = driver.interactive() && !options.framesSet;
        for (long long i = 0; untilClosed || i < options.frames; ++i) {
            if (!driver.NextFrame(world)) break;
            report(match.AfterFrame());
        }
    }
    if (!match.attempts().empty()) out << match.Summary();
    if (options.matches > 0) out << logged.Line() << "\n";
    if (options.printTree) engine::PrintTree(world, out);
    out << EventSummary(events) << "\n";
    // Last, where a person sees them: the files the run made.
    if (!driver.Finish(out, err)) status = 1;
    if (!options.audioOutFile.empty()) {
        try {
            engine::AudioDevice& device = engine::AudioSystem::Of(world).device();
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

}  // namespace app
