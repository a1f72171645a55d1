// The cost of the engine's frame dispatch against calling the same work in a plain loop (each
// alone, and both side by side with their ratio), and of copying and destroying a prefab-sized
// hierarchy; then the drawn game: the InGame scene on a phone's 1080x1920 screen, off-screen,
// with the bot playing.
//
// The drawn frames count the time until the GL driver has finished the frame (glFinish), since
// a software driver draws when it is flushed: "renderer_share" is that drawing's part of each
// frame, the rest the world's frame. "cold_start_ms" runs from nothing (no world, no GL) to the
// first frame drawn; it is cold only when it is the first GL of the process, as it is when the
// benchmarks run in their usual order. "cpu_median_ms" is the processor time of the whole process
// (every thread of the driver's too) per frame, which a loaded machine does not inflate as it
// does the wall time; "draw_calls" the renderer's and the GUI's per frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/bot/PlayerBot.h"
#include "engine/core/Log.h"
#include "engine/gui/FrameRateCounter.h"
#include "engine/input/InputState.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/Screen.h"
#include "engine/gl/GuiPass.h"
#include "engine/gl/Renderer.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/storage/SaveData.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time of the process so far, every thread, in milliseconds.
double ProcessCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// The drawn game in a save folder of its own, on stage 1, its log kept off the terminal.
class DrawnGame {
public:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;

    explicit DrawnGame(float renderScale = 1) : renderScale_(renderScale) {
        KeyValueStore::Default().SetFolder(folder_);
        templates::SaveData save;
        save.stageGroupId = 1;
        save.Save();
        Log::SetConsoleMuted(true);
    }
    ~DrawnGame() {
        Log::SetConsoleMuted(false);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    DrawnGame(const DrawnGame&) = delete;
    DrawnGame& operator=(const DrawnGame&) = delete;

    // Everything a start needs, in the order the executable makes it.
    void Start() {
        context.emplace(kWidth, kHeight);
        gl::RendererOptions options;
        options.renderScale = renderScale_;
        renderer.emplace(options);
        gui.emplace();
        WorldOptions o;
        o.project = ProjectSettings::Load(std::filesystem::path(SPLATDASH_ASSETS_DIR) / "project.json");
        o.assetsRoot = SPLATDASH_ASSETS_DIR;
        o.seed = 1;
        world.emplace(std::move(o));
        Screen::Of(*world).SetSize(kWidth, kHeight);
        InputState::Of(*world).SetSource(std::make_unique<bot::PlayerBot>(*world, 1u ^ 0x9e3779b9u));
        world->LoadScene("InGame");
    }
    void Step() { world->StepFrame(world->project().headlessFrameTime); }
    // Returns the draw calls of the frame.
    int Draw() {
        renderer->Draw(*world, context->target());
        const int guiCalls = gui->Draw(*world, context->target());
        glFinish();
        return renderer->stats().drawCalls + guiCalls;
    }
    void Stop() {
        world.reset();
        gui.reset();
        renderer.reset();
        context.reset();
    }

    std::optional<OffscreenContext> context;
    std::optional<gl::Renderer> renderer;
    std::optional<gl::GuiPass> gui;
    std::optional<World> world;

private:
    float renderScale_;
    std::filesystem::path folder_ = std::filesystem::temp_directory_path() / "splat-frame-bench";
};

void ColdStartToFirstDrawnFrame(benchmark::State& state) {
    DrawnGame game;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        game.Start();
        game.Step();
        game.Draw();
        total += Milliseconds(Clock::now() - start);
        state.PauseTiming();
        game.Stop();
        state.ResumeTiming();
    }
    state.counters["cold_start_ms"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(ColdStartToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// 600 frames (10 s of play) from the start of the scene, each frame timed, the scene drawn at a
// render scale of `percent` / 100.
void DrawnFrames(benchmark::State& state, int percent) {
    constexpr int kFrames = 600;
    DrawnGame game(static_cast<float>(percent) / 100.0f);
    std::vector<double> frames, draws, cpu;
    frames.reserve(kFrames);
    draws.reserve(kFrames);
    cpu.reserve(kFrames);
    long long drawCalls = 0, drawnFrames = 0;
    double drawTotal = 0, frameTotal = 0;
    long long residentPeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.Start();
        frames.clear();
        draws.clear();
        cpu.clear();
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            const double cpuStart = ProcessCpuMilliseconds();
            const auto start = Clock::now();
            game.Step();
            const auto stepped = Clock::now();
            drawCalls += game.Draw();
            ++drawnFrames;
            const auto drawn = Clock::now();
            cpu.push_back(ProcessCpuMilliseconds() - cpuStart);
            frames.push_back(Milliseconds(drawn - start));
            draws.push_back(Milliseconds(drawn - stepped));
            drawTotal += draws.back();
            frameTotal += frames.back();
            if (i % 60 == 59) residentPeak = std::max(residentPeak, FrameRateCounter::ResidentBytes());
        }
        state.PauseTiming();
        game.Stop();
        state.ResumeTiming();
    }
    const auto percentile = [](std::vector<double> v, double p) {
        const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
        return v[at];
    };
    state.counters["frame_median_ms"] = percentile(frames, 0.5);
    state.counters["frame_p99_ms"] = percentile(frames, 0.99);
    state.counters["draw_median_ms"] = percentile(draws, 0.5);
    state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
    state.counters["draw_calls"] = drawnFrames > 0 ? static_cast<double>(drawCalls) / static_cast<double>(drawnFrames) : 0;
    state.counters["renderer_share"] = frameTotal > 0 ? drawTotal / frameTotal : 0;
    state.counters["resident_MB"] = static_cast<double>(residentPeak) / (1024.0 * 1024.0);
}
void DrawnMatchFrames(benchmark::State& state) { DrawnFrames(state, 100); }
BENCHMARK(DrawnMatchFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same at a smaller render scale (percent of the screen's width and height).
void DrawnMatchFramesAtRenderScale(benchmark::State& state) { DrawnFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(DrawnMatchFramesAtRenderScale)->Arg(75)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

// The work: what a typical moving component does each frame.
struct Motion {
    Vec3 velocity{0.1f, 0, 0.05f};
    void Step(Transform& t, float dt) {
        Vec3 p = t.localPosition() + velocity * dt;
        if (p.x > 100) p.x = -100;
        t.SetLocalPosition(p);
    }
};

class Mover : public Component {
public:
    Motion motion;
    static void DeclareFields(FieldList<Component>& f) { Component::DeclareFields(f); }
    void Update() override { motion.Step(transform(), time().deltaTime()); }
};

constexpr int kObjects = 1000;
constexpr int kComponentsPerObject = 3;
constexpr float kFrame = 1.0f / 60;

// The engine's objects: kObjects objects of kComponentsPerObject movers, started.
struct EngineScene {
    EngineScene() {
        for (int i = 0; i < kObjects; ++i) {
            auto& o = world.CreateObject("Object");
            for (int c = 0; c < kComponentsPerObject; ++c) o.AddComponent<Mover>();
        }
        world.StepFrame(kFrame);  // runs Start
    }
    void Frame() { world.StepFrame(kFrame); }
    World world;
};

// The same objects and the same work, called directly; the frame time is read the same way.
struct PlainScene {
    struct Item {
        std::unique_ptr<SceneObject> object;
        std::vector<Motion> motions;
    };
    PlainScene() : time(world.time()) {
        world.StepFrame(kFrame);
        for (int i = 0; i < kObjects; ++i)
            items.push_back({std::make_unique<SceneObject>("Object"), std::vector<Motion>(kComponentsPerObject)});
    }
    void Frame() {
        for (auto& it : items)
            for (auto& m : it.motions) m.Step(it.object->transform(), time.deltaTime());
        benchmark::ClobberMemory();
    }
    World world;
    const Time& time;
    std::vector<Item> items;
};

void EngineFrame(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) scene.Frame();
    state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject);
}
BENCHMARK(EngineFrame);

void PlainLoop(benchmark::State& state) {
    PlainScene scene;
    for (auto _ : state) scene.Frame();
    state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject);
}
BENCHMARK(PlainLoop);

// Both side by side in one run: each iteration times a batch of engine frames and a batch of
// plain loops in turn, so that both see the same machine (a busy one slows both alike).
// "ratio" is the median engine batch over the median plain batch; "engine_us" and "plain_us"
// are those medians per frame.
void FrameDispatchAgainstPlainLoop(benchmark::State& state) {
    constexpr int kBatch = 20;
    EngineScene engine;
    PlainScene plain;
    std::vector<double> engineTimes, plainTimes;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) engine.Frame();
        const auto between = Clock::now();
        for (int i = 0; i < kBatch; ++i) plain.Frame();
        const auto end = Clock::now();
        engineTimes.push_back(Milliseconds(between - start));
        plainTimes.push_back(Milliseconds(end - between));
    }
    const auto median = [](std::vector<double> v) {
        const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), mid, v.end());
        return *mid;
    };
    const double engineMedian = median(engineTimes), plainMedian = median(plainTimes);
    state.counters["engine_us"] = engineMedian * 1000 / kBatch;
    state.counters["plain_us"] = plainMedian * 1000 / kBatch;
    state.counters["ratio"] = plainMedian > 0 ? engineMedian / plainMedian : 0;
    state.SetItemsProcessed(state.iterations() * 2 * kBatch * kObjects * kComponentsPerObject);
}
BENCHMARK(FrameDispatchAgainstPlainLoop)->Unit(benchmark::kMicrosecond);

class Holder : public Component {
public:
    Ref<SceneObject> target;
    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("target", &Holder::target);
    }
};

void CopyAndDestroyPrefab(benchmark::State& state) {
    World world;
    // A 20-object template: a root with 19 descendants, each with a reference inside the tree.
    auto root = std::make_unique<SceneObject>("Root");
    std::vector<SceneObject*> all{root.get()};
    for (int i = 1; i < 20; ++i) {
        auto child = std::make_unique<SceneObject>("Part");
        SceneObject* parent = all[static_cast<std::size_t>(i / 3)];
        all.push_back(child.get());
        parent->AddDetachedChild(std::move(child));
    }
    for (auto* o : all) {
        o->AddComponent<Holder>().target = Ref<SceneObject>(all[0]);
        o->AddComponent<Mover>();
    }
    for (auto _ : state) {
        SceneObject& copy = world.Instantiate(*root);
        world.Destroy(copy);
        world.FlushDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(CopyAndDestroyPrefab);

}  // namespace
