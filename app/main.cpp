// splatdash: the game. `--headless` runs the scenes with no window, GL or audio device, on a
// fixed frame time and a seed, which is what tests, benchmarks and bots use.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/HeadlessRun.h"
#include "engine/store/KeyValueStore.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "error: " << error << "\n" << AppOptions::UsageLine() << "(splatdash --help lists the options)\n";
        return 2;
    }
    if (options->help) {
        std::cout << AppOptions::Usage();
        return 0;
    }
    if (options->version) {
        std::cout << AppOptions::VersionText() << "\n";
        return 0;
    }
    // The renderer and the sound output arrive with the windowed game; until then these modes
    // are refused rather than silently run headless.
    if (options->offscreen || !options->screenshotFile.empty()) {
        std::cerr << "error: --offscreen and --screenshot need the renderer, which this build does not have yet; run with --headless\n";
        return 2;
    }
    if (!options->audioOutFile.empty()) {
        std::cerr << "error: --audio-out needs the sound output, which this build does not have yet\n";
        return 2;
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
        return app::RunHeadless(*options, assets, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
