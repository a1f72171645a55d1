// Start-up without drawing: from nothing (no world) to the end of the first frame of the boot
// scene Main, headless, as the executable starts (the project read, the world made, the scene
// loaded and one frame played); then the same drawn off-screen, GL context and renderer included,
// to the end of the first picture (glFinish), as `splatdash --offscreen` starts.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/gl/GuiPass.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/Screen.h"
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

// From nothing to the first drawn frame of Main on a phone's 1080x1920 screen, off-screen. Each
// repetition is one start; the first of the process pays for the GL driver's own start too.
void FirstDrawnFrameOfMain(benchmark::State& state) {
    constexpr int kWidth = 1080, kHeight = 1920;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "splat-startup-drawn-bench";
    engine::KeyValueStore::Default().SetFolder(folder);
    engine::Log::SetConsoleMuted(true);
    for (auto _ : state) {
        std::optional<engine::OffscreenContext> context;
        std::optional<engine::gl::Renderer> renderer;
        std::optional<engine::gl::GuiPass> gui;
        std::optional<engine::World> world;
        context.emplace(kWidth, kHeight);
        renderer.emplace();
        gui.emplace();
        engine::WorldOptions o;
        o.project = engine::ProjectSettings::Load(std::filesystem::path(SPLATDASH_ASSETS_DIR) / "project.json");
        o.assetsRoot = SPLATDASH_ASSETS_DIR;
        o.seed = 1;
        world.emplace(std::move(o));
        engine::Screen::Of(*world).SetSize(kWidth, kHeight);
        world->LoadScene("Main");
        world->StepFrame(world->project().headlessFrameTime);
        renderer->Draw(*world, context->target());
        gui->Draw(*world, context->target());
        glFinish();
        state.PauseTiming();
        world.reset();
        gui.reset();
        renderer.reset();
        context.reset();
        state.ResumeTiming();
    }
    engine::Log::SetConsoleMuted(false);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(FirstDrawnFrameOfMain)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

}  // namespace
