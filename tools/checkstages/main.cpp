// Checks every stage template: prints one line per stage and exits non-zero when one is broken.
//   splat_check_stages [ASSETS_DIR]
#include <iostream>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/match/StageChecker.h"

int main(int argc, char** argv) {
    const std::filesystem::path assets = argc > 1 ? argv[1] : SPLATDASH_ASSETS_DIR;
    try {
        engine::WorldOptions options;
        options.project = engine::ProjectSettings::Load(assets / "project.json");
        options.assetsRoot = assets;
        engine::World world(options);
        const int broken = game::CheckStages(world, std::cout);
        return broken == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "splat_check_stages: " << e.what() << "\n";
        return 2;
    }
}
