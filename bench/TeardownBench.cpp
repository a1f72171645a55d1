// Tearing down a scene of N root objects: the world ending (roots go last first), a scene that
// destroys its roots oldest first (spent balls, splashes), and roots that each wait in a routine.
// All should grow with N, not N².
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/World.h"

using namespace engine;

namespace {

std::unique_ptr<World> WorldWithRoots(int count) {
    auto world = std::make_unique<World>();
    for (int i = 0; i < count; ++i) world->CreateObject("Object");
    return world;
}

void BM_TeardownWorldEnds(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = WorldWithRoots(count);
        state.ResumeTiming();
        world.reset();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TeardownWorldEnds)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_TeardownOldestFirst(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = WorldWithRoots(count);
        std::vector<SceneObject*> roots;
        roots.reserve(static_cast<std::size_t>(count));
        for (const auto& r : world->roots()) roots.push_back(r.get());
        state.ResumeTiming();
        for (SceneObject* r : roots) world->Destroy(*r);
        world->FlushDestroyed();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TeardownOldestFirst)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

class Waiter : public Component {
public:
    static Routine Wait() { co_await WaitSeconds{1e6f}; }
    void Start() override { StartRoutine(Wait()); }
};

void BM_TeardownWithRoutines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        for (int i = 0; i < count; ++i) world->CreateObject("Object").AddComponent<Waiter>();
        world->StepFrame(0.02f);  // starts every routine
        state.ResumeTiming();
        world.reset();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TeardownWithRoutines)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
