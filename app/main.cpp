// splatdash: the game. With no mode it opens the window and plays; `--offscreen` draws the same
// frames with no display (screenshots, tests); `--headless` runs the scenes with no window, GL
// or audio device, on a fixed frame time and a seed, which is what tests, benchmarks and bots use.
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/AppOptions.h"
#include "app/AssetsFolder.h"
#include "app/GameRun.h"
#include "app/HeadlessFrames.h"
#include "app/JobsRun.h"
#include "app/OffscreenFrames.h"
#include "app/WindowFrames.h"
#include "engine/store/KeyValueStore.h"

#ifndef SPLATDASH_INSTALLED_ASSETS
#define SPLATDASH_INSTALLED_ASSETS ""
#endif

namespace {

// The exit status when no window can be opened (no display, no GL 3.3), so that a script can
// fall back to --offscreen.
constexpr int kNoWindow = 3;

// A screenshot's folder that is not there is said at the start, not after the whole run.
bool ScreenshotFolderExists(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(file, ec).parent_path();
    return !ec && std::filesystem::is_directory(folder, ec);
}

}  // namespace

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
    std::filesystem::path assets = options->assetsDir;
    if (assets.empty()) {
        const auto found = app::AssetsFolder::Find(
            app::AssetsFolder::Candidates(app::AssetsFolder::ExecutableFolder(), SPLATDASH_INSTALLED_ASSETS,
                                          SPLATDASH_ASSETS_DIR),
            error);
        if (!found) {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
        assets = *found;
    }
    if (!options->screenshotFile.empty() && !ScreenshotFolderExists(options->screenshotFile)) {
        std::cerr << "error: --screenshot '" << options->screenshotFile << "': its folder does not exist\n";
        return 1;
    }
    if (!options->dataDir.empty()) {
        // The store still points there, so a folder that cannot be used saves nothing rather
        // than writing into the user's own data folder behind their back. The store's check also
        // puts a damaged database aside before the game reads its save record.
        engine::KeyValueStore::Default().SetFolder(options->dataDir);
        if (!engine::KeyValueStore::Default().Check())
            std::cerr << "error: --data-dir '" << options->dataDir << "' cannot hold the save store; playing on without saving\n";
    }

    if (options->jobs > 0) {
        try {
            return app::RunJobs(*options, assets, std::cout, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "error: " << e.what() << "\n";
            return 1;
        }
    }
    std::unique_ptr<app::FrameDriver> driver;
    if (options->headless) {
        driver = std::make_unique<app::HeadlessFrames>(options->width, options->height);
    } else if (options->offscreen) {
        try {
            driver = std::make_unique<app::OffscreenFrames>(options->width, options->height, options->screenshotFile,
                                                            options->renderScale);
        } catch (const std::runtime_error& e) {
            std::cerr << "error: cannot draw off-screen: " << e.what() << "\n";
            return 1;
        }
    } else {
        try {
            driver = std::make_unique<app::WindowFrames>(options->width, options->height, options->audioOutFile.empty(),
                                                         options->renderScale);
        } catch (const app::WindowFrames::NoWindow& e) {
            std::cerr << "error: " << e.what() << "; --offscreen draws without a display\n";
            return kNoWindow;
        } catch (const std::runtime_error& e) {
            std::cerr << "error: cannot draw in the window: " << e.what() << "\n";
            return 1;
        }
    }
    try {
        return app::RunGame(*options, assets, *driver, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
