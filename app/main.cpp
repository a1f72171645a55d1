// splatdash: the game. `--headless` runs the scenes with no window, GL or audio device, on a
// fixed frame time and a seed, which is what tests, benchmarks and bots use.
#include <filesystem>
#include <iostream>

#include "app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/scene/TreePrinter.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"

namespace {

int RunHeadless(const AppOptions& options, const std::filesystem::path& assets) {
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
    world.StepFrames(options.frames);
    if (options.printTree) engine::PrintTree(world, std::cout);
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
    const std::filesystem::path assets = options->assetsDir.empty() ? SPLATDASH_ASSETS_DIR : options->assetsDir;
    if (!options->dataDir.empty()) engine::KeyValueStore::Default().SetFolder(options->dataDir);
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
