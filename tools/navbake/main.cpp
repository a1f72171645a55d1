// Bakes the navigation data of every stage (or of the stages named on the command line) from
// its solid colliders and writes assets/NavMeshData/stage{navMeshId}.bin.
//   splat_navbake [ASSETS_DIR] [STAGE_NUMBER...]
#include <fstream>
#include <iostream>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshData.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "game/match/BuildNavMesh.h"
#include "game/match/Stage.h"
#include "game/match/StageChecker.h"

int main(int argc, char** argv) {
    const std::filesystem::path assets = argc > 1 ? argv[1] : SPLATDASH_ASSETS_DIR;
    std::vector<int> numbers;
    // Stage numbers start at the second argument, so naming a stage means giving the assets folder
    // first: "assets 3 7" bakes stages 3 and 7.
    for (int i = 2; i < argc; ++i) numbers.push_back(std::atoi(argv[i]));
    try {
        engine::WorldOptions options;
        options.project = engine::ProjectSettings::Load(assets / "project.json");
        options.assetsRoot = assets;
        engine::World world(options);
        if (numbers.empty()) numbers = game::StageChecker::StageNumbers(assets);
        int failed = 0;
        for (int n : numbers) {
            const std::string path = "stages/Stage" + std::to_string(n);
            // Each stage has its own try, so one that fails is reported and counted while the loop
            // goes on to the next. The outer catch handles what fails before the loop, such as
            // loading the settings, and ends with status 2.
            try {
                const auto prefab = world.resources().Load<engine::Prefab>(path);
                const auto* stage = prefab->root().GetComponent<game::Stage>();
                if (!stage || stage->NavMeshId() <= 0) {
                    std::cerr << path << ": no Stage with a navMeshId above 0; nothing baked\n";
                    ++failed;
                    continue;
                }
                const engine::NavMeshData data = game::BuildNavMesh::Bake(prefab->root());
                // The file is named after the stage's navMeshId, not after n, and the path comes
                // from LoadFilePath. The folder must exist before the stream opens, since ofstream
                // does not create it.
                const auto file = world.resources().FileOf(game::BuildNavMesh::LoadFilePath(stage->NavMeshId()), ".bin");
                std::filesystem::create_directories(file.parent_path());
                const auto bytes = data.Serialize();
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                out.close();  // a small file sits in the buffer until here: a full disk shows now
                // Stream errors stay set, so this one test also covers a file that did not open
                // and a write that failed earlier.
                if (!out) throw std::runtime_error("could not write " + file.string());
                std::cout << path << ": " << data.polygonCount() << " polygons -> " << file.string() << "\n";
            } catch (const engine::LoadError& e) {
                std::cerr << e.file() << ": " << e.jsonPath() << ": " << e.message() << "\n";
                ++failed;
            } catch (const std::exception& e) {
                std::cerr << path << ": " << e.what() << "\n";
                ++failed;
            }
        }
        // Status 1 means at least one stage was not baked; files written for the others stay in
        // place.
        return failed == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "splat_navbake: " << e.what() << "\n";
        return 2;
    }
}
