// splatdash: the game. `--headless` runs the scenes with no window, GL or audio device, on a
// fixed frame time and a seed, which is what tests, benchmarks and bots use.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/scene/TreePrinter.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/characters/CharacterView.h"

namespace {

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

int RunHeadless(const AppOptions& options, const std::filesystem::path& assets) {
    const std::filesystem::path sceneFile = assets / "scenes" / (options.scene + ".json");
    if (std::error_code ec; !std::filesystem::is_regular_file(sceneFile, ec)) {
        std::cerr << "error: there is no scene '" << options.scene << "' (" << sceneFile.string()
                  << "); the scenes there: " << SceneNames(assets) << "\n";
        return 1;
    }
    engine::WorldOptions wo;
    try {
        wo.project = engine::ProjectSettings::Load(assets / "project.json");
    } catch (const engine::LoadError& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    wo.assetsRoot = assets;
    wo.seed = options.seed;
    engine::World world(std::move(wo));
    try {
        world.LoadScene(options.scene);
    } catch (const engine::LoadError& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    const engine::EventTally events;
    world.StepFrames(options.frames);
    if (options.printTree) engine::PrintTree(world, std::cout);
    std::cout << EventSummary(events) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "error: " << error << "\n" << AppOptions::Usage();
        return 2;
    }
    if (options->help) {
        std::cout << AppOptions::Usage();
        return 0;
    }
    const std::filesystem::path assets = options->assetsDir.empty() ? SPLATDASH_ASSETS_DIR : options->assetsDir;
    if (!options->dataDir.empty()) {
        // The store still points there, so a folder that cannot be used saves nothing rather
        // than writing into the user's own data folder behind their back. The store's check also
        // puts a damaged database aside before the game reads its save record.
        engine::KeyValueStore::Default().SetFolder(options->dataDir);
        if (!engine::KeyValueStore::Default().Check())
            std::cerr << "error: --data-dir '" << options->dataDir << "' cannot hold the save store; playing on without saving\n";
    }
    if (!options->headless) {
        std::cerr << "error: the windowed game is not built yet; run with --headless\n";
        return 2;
    }
    try {
        return RunHeadless(*options, assets);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
