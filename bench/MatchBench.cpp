// A whole match attempt on stage 5, the player bot against the four rivals, headless: how many
// game seconds one wall second simulates, and where the time goes.
//
// The shares come from stopwatches put among the world's systems, which run their fixed steps
// in the order they were made: one before the physics world, one between it and the
// navigation system, one after. "physics" is Bullet's step with the contact reports it makes
// (the game's contact handlers included); "navigation" is the agents walking the mesh; the
// rest of the frame (the components' updates, path queries and ray casts they make, routines,
// tweens, animation, the UI, the bot) is "game".
//
// "match_over_bullet_step" is the whole match's wall time (every frame from the first to the
// attempt's end) divided by the time spent inside Bullet's own stepSimulation in the same
// frames, as the physics world clocks it: 1 would be a match that costs only its physics.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "app/MatchLog.h"
#include "app/bot/PlayerBot.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/storage/SaveData.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStage = 5;
constexpr double kAttemptLimitSeconds = bot::PlayerBot::kGiveUpSeconds + 60;

// Notes the time at which the systems after it begin their fixed step, and adds the time
// since `previous` noted to `total`.
class Stopwatch final : public engine::WorldSystem {
public:
    explicit Stopwatch(const Stopwatch* previous = nullptr) : previous_(previous) {}
    void FixedStep(float) override {
        at = Clock::now();
        if (previous_) total += at - previous_->at;
    }
    Clock::time_point at{};
    Clock::duration total{};

private:
    const Stopwatch* previous_;
};

engine::WorldOptions Options(std::uint32_t seed) {
    engine::WorldOptions o;
    o.project = engine::ProjectSettings::Load(std::filesystem::path(SPLATDASH_ASSETS_DIR) / "project.json");
    o.assetsRoot = SPLATDASH_ASSETS_DIR;
    o.seed = seed;
    return o;
}

void MatchOnStage5(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "splat-match-bench";
    engine::KeyValueStore::Default().SetFolder(folder);
    engine::Log::SetConsoleMuted(true);  // the match, not the terminal
    double gameSeconds = 0, wallSeconds = 0;
    Clock::duration physics{}, navigation{}, bulletStep{};
    int attempts = 0, wins = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        templates::SaveData save;
        save.stageGroupId = kStage;
        save.Save();
        std::optional<engine::World> world(std::in_place, Options(seed));
        engine::InputState::Of(*world).SetSource(std::make_unique<bot::PlayerBot>(*world, seed));
        ++seed;
        const auto& beforePhysics = world->AddSystem<Stopwatch>();
        engine::PhysicsWorld::Of(*world);
        const auto& afterPhysics = world->AddSystem<Stopwatch>(&beforePhysics);
        engine::NavMeshSystem::Of(*world);
        const auto& afterNavigation = world->AddSystem<Stopwatch>(&afterPhysics);
        world->LoadScene("InGame");
        app::MatchLog log(*world);
        const float frameTime = world->project().headlessFrameTime;
        const auto maxFrames = static_cast<long long>(kAttemptLimitSeconds / frameTime);
        state.ResumeTiming();

        const auto start = Clock::now();
        for (long long frame = 0; log.attempts().empty() && frame < maxFrames; ++frame) {
            world->StepFrame(frameTime);
            log.AfterFrame();
        }
        const auto wall = Clock::now() - start;

        state.PauseTiming();
        wallSeconds += std::chrono::duration<double>(wall).count();
        gameSeconds += world->time().timeAsDouble();
        physics += afterPhysics.total;
        navigation += afterNavigation.total;
        bulletStep += engine::PhysicsWorld::Of(*world).bulletStepTime();
        if (!log.attempts().empty()) {
            ++attempts;
            wins += log.attempts().front().won() ? 1 : 0;
            if (log.attempts().front().stage != kStage) state.SkipWithError("the match did not start on stage 5");
        }
        world.reset();
        state.ResumeTiming();
    }
    const double wall = wallSeconds > 0 ? wallSeconds : 1;
    state.counters["game_s_per_wall_s"] = gameSeconds / wall;
    state.counters["game_s_per_attempt"] = attempts > 0 ? gameSeconds / attempts : 0;
    state.counters["physics_share"] = std::chrono::duration<double>(physics).count() / wall;
    state.counters["navigation_share"] = std::chrono::duration<double>(navigation).count() / wall;
    state.counters["game_share"] = 1 - (std::chrono::duration<double>(physics + navigation).count() / wall);
    const double bullet = std::chrono::duration<double>(bulletStep).count();
    state.counters["match_over_bullet_step"] = bullet > 0 ? wallSeconds / bullet : 0;
    state.counters["wins"] = wins;
    state.counters["attempts"] = attempts;
    engine::Log::SetConsoleMuted(false);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(MatchOnStage5)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
