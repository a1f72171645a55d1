// What each rival costs a headless frame: the stage 5 match of MatchOnStage5 with its four
// rivals, and with 20 and 50, made in code before the first frame by copying the first rival
// and giving the stage as many start points (the extra ones spread over the start floor, one
// metre apart: see AddStartPoints). Each run plays the first 20 game seconds after the
// characters are set up (the preparation and the run towards the goal) with the player bot.
//
// "us_per_frame" is the mean wall time of one frame; "us_per_added_rival" is what each rival
// beyond four adds to it, from a run of four rivals made just before in the same iteration.
// Constant cost per rival shows as the same figure for 20 and for 50.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "app/bot/PlayerBot.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/match/InGameController.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"
#include "game/storage/SaveData.h"

namespace {

using RivalClock = std::chrono::steady_clock;

constexpr int kRivalStage = 5;
constexpr double kRivalPlaySeconds = 20;

engine::WorldOptions RivalOptions(std::uint32_t seed) {
    engine::WorldOptions o;
    o.project = engine::ProjectSettings::Load(std::filesystem::path(SPLATDASH_ASSETS_DIR) / "project.json");
    o.assetsRoot = SPLATDASH_ASSETS_DIR;
    o.seed = seed;
    return o;
}

// Gives the stage a start point of its own for each character beyond its own points: a real
// stage never starts two characters on one spot. The new points fill a grid one metre apart
// across the start floor's whole width (x from -5 to 5) and forward over its length and the
// open front of the next floor (z from -1.5 to 6.5, short of the first blocks), leaving out
// the cells beside the stage's own points; each takes the route of the own point it follows
// in turn, as the copies did before.
bool AddStartPoints(game::Stage& stage, std::size_t characters, std::string& error) {
    const std::size_t own = stage.startPointList.size();
    engine::SceneObject* parent = stage.startPointList[0].Point.Get();
    parent = parent && parent->transform().parent() ? &parent->transform().parent()->sceneObject() : nullptr;
    if (!parent) {
        error = "stage 5's start points have no parent to add to";
        return false;
    }
    std::vector<engine::Vec3> taken;
    for (const game::StartPoint& p : stage.startPointList)
        if (p.Point) taken.push_back(p.Point->transform().localPosition());
    for (float z = -1.5f; z <= 6.5f && stage.startPointList.size() < characters; z += 1) {
        for (float x = -5; x <= 5 && stage.startPointList.size() < characters; x += 1) {
            const engine::Vec3 at(x, 0, z);
            bool free = true;
            for (const engine::Vec3& t : taken) free = free && glm::distance(t, at) >= 0.9f;
            if (!free) continue;
            const std::size_t i = stage.startPointList.size();
            auto point = std::make_unique<engine::SceneObject>("Start" + std::to_string(i));
            point->transform().SetLocalPosition(at);
            engine::SceneObject& made = parent->world() ? parent->world()->CreateObject(point->name(), parent)
                                                         : parent->AddDetachedChild(std::move(point));
            made.transform().SetLocalPosition(at);
            stage.startPointList.push_back({&made, stage.startPointList[i % own].Route});
        }
    }
    if (stage.startPointList.size() < characters) {
        error = "stage 5's start floor has no room for so many characters";
        return false;
    }
    return true;
}

// Plays the first seconds of a stage 5 match with `rivals` rivals; the mean wall time of a
// frame in microseconds, or a negative number with `error` set.
double MicrosecondsPerFrame(int rivals, std::uint32_t seed, std::string& error) {
    std::optional<engine::World> world(std::in_place, RivalOptions(seed));
    engine::InputState::Of(*world).SetSource(std::make_unique<bot::PlayerBot>(*world, seed));
    engine::PhysicsWorld::Of(*world);
    engine::NavMeshSystem::Of(*world);
    world->LoadScene("InGame");
    auto* controller = world->FindObjectOfType<game::InGameController>(true);
    auto* stages = world->FindObjectOfType<game::StageController>(true);
    if (!controller || !stages || static_cast<int>(stages->stageTemplateList.size()) < kRivalStage) {
        error = "the InGame scene has no match controller or no stage 5";
        return -1;
    }
    game::InGameController::CharacterList& list = *controller->characterControllerList;
    if (list.size() < 2 || !list[1]) {
        error = "the InGame scene has no rival to copy";
        return -1;
    }
    const engine::SceneObject* templ = stages->stageTemplateList[kRivalStage - 1].Get();
    auto* stage = templ ? const_cast<engine::SceneObject*>(templ)->GetComponent<game::Stage>() : nullptr;
    if (!stage || stage->startPointList.empty()) {
        error = "stage 5 has no start points";
        return -1;
    }
    engine::SceneObject& rival = list[1]->sceneObject();
    for (int i = static_cast<int>(list.size()) - 1; i < rivals; ++i) {
        engine::SceneObject& copy = world->Instantiate(rival, rival.transform().parent() ? &rival.transform().parent()->sceneObject() : nullptr);
        list.emplace_back(copy.GetComponent<game::CharacterControllerBase>());
    }
    if (!AddStartPoints(*stage, list.size(), error)) return -1;
    // The scene's start set up the attempt with the scene's own characters: set it up again
    // with all of them, on the stage rebuilt with its new start points.
    controller->RetryGame();

    const float frameTime = world->project().headlessFrameTime;
    const auto frames = static_cast<long long>(kRivalPlaySeconds / frameTime);
    world->StepFrame(frameTime);  // the set-up, outside the measure
    const auto start = RivalClock::now();
    for (long long frame = 0; frame < frames; ++frame) world->StepFrame(frameTime);
    const auto wall = RivalClock::now() - start;
    world.reset();
    return std::chrono::duration<double, std::micro>(wall).count() / static_cast<double>(frames);
}

void MatchWithRivals(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "splat-rivals-bench";
    engine::KeyValueStore::Default().SetFolder(folder);
    engine::Log::SetConsoleMuted(true);
    const int rivals = static_cast<int>(state.range(0));
    double frameUs = 0, baseUs = 0;
    int runs = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        templates::SaveData save;
        save.stageGroupId = kRivalStage;
        save.Save();
        std::string error;
        const double base = MicrosecondsPerFrame(4, seed, error);
        save.Save();
        const double us = base < 0 ? base : MicrosecondsPerFrame(rivals, seed, error);
        ++seed;
        if (us < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        frameUs += us;
        baseUs += base;
        ++runs;
    }
    if (runs > 0) {
        state.counters["us_per_frame"] = frameUs / runs;
        state.counters["us_per_frame_4_rivals"] = baseUs / runs;
        state.counters["us_per_added_rival"] = rivals > 4 ? (frameUs - baseUs) / runs / (rivals - 4) : 0;
    }
    engine::Log::SetConsoleMuted(false);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(MatchWithRivals)->Arg(4)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
