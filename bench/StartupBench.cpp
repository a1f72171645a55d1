// Start-up without drawing: from nothing (no world) to the end of the first frame of the boot
// scene Main, headless, as the executable starts (the project read, the world made, the scene
// loaded and one frame played). The drawn first frame, GL included, is ColdStartToFirstDrawnFrame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"

namespace {

void FirstFrameOfMainHeadless(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "splat-startup-bench";
    engine::KeyValueStore::Default().SetFolder(folder);
    engine::Log::SetConsoleMuted(true);
    for (auto _ : state) {
        std::optional<engine::World> world;
        engine::WorldOptions o;
        o.project = engine::ProjectSettings::Load(std::filesystem::path(SPLATDASH_ASSETS_DIR) / "project.json");
        o.assetsRoot = SPLATDASH_ASSETS_DIR;
        o.seed = 1;
        world.emplace(std::move(o));
        world->LoadScene("Main");
        world->StepFrame(world->project().headlessFrameTime);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    engine::Log::SetConsoleMuted(false);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(FirstFrameOfMainHeadless)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

}  // namespace
