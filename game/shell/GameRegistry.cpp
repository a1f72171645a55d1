/*
 * Keeps application-wide state on one object that survives scene loads and spreads each scene's
 * settings from there. Awake makes the object permanent and records the screen's size;
 * SetupGameSetting then applies the frame rate, the managers' settings and the thread limit, and
 * Shutdown goes through the managers again. Static functions reach the current world or the live
 * registry themselves, so callers need not hold one.
 */
#include "game/shell/GameRegistry.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenEngine.h"
#include "game/framework/IGameRegistry.h"
#include "game/framework/ThreadManager.h"
#include "game/shell/GameSetting.h"

namespace game {
namespace {

void ApplyFrameRate(engine::World& world, int frameRate) {
    // With vertical sync off, the target rate sets the pace and not the display's refresh.
    world.SetVSyncCount(0);
    world.SetTargetFrameRate(frameRate);
}

}  // namespace

void GameRegistry::Awake() {
    ComponentSingleton::Awake();
    if (!alive()) return;  // a second registry: the first one stays in charge
    // Detached before it is marked to persist, so that it does not hang on a parent that goes with
    // its scene.
    transform().SetParent(nullptr);
    world().DontDestroyOnLoad(sceneObject());
    // Read without adding a screen: a world that never had one is at the default size.
    const engine::Vec2 size = engine::Screen::SizeOf(&world());
    originalScreenWidth = static_cast<int>(size.x);
    originalScreenHeight = static_cast<int>(size.y);
    engine::Log::SetFilter(engine::LogLevel::Warning);
    startGcCount = CollectionCount();
}

// Gathered afresh at each call, so managers added or removed since the last one are taken into
// account and no pointer to them is kept.
std::vector<app_system::IGameRegistry*> GameRegistry::Managers() const {
    return sceneObject().GetComponentsInChildren<app_system::IGameRegistry>();
}

void GameRegistry::SetupGameSetting(const GameSetting* gameSetting) {
    if (!gameSetting) {
        engine::Log::Error("No GameSetting!");
        return;
    }
    ApplyFrameRate(world(), gameSetting->FrameRate);
    for (app_system::IGameRegistry* manager : Managers()) manager->SetupGameSetting(*gameSetting);
    if (app_system::ThreadManager* threads = app_system::ThreadManager::Instance()) {
        threads->MaxThreadCount(gameSetting->MaxThreadCount);
    } else {
        // The limit reaches the thread manager with the next scene's settings once one exists.
        engine::Log::Warning("GameRegistry: no ThreadManager in the loaded scenes; the thread limit of " +
                             std::to_string(gameSetting->MaxThreadCount) + " is not applied");
    }
    // No setting is passed here: the call only asks for the world's tween engine.
    engine::TweenEngine::Of(world());
}

void GameRegistry::Shutdown() {
    for (app_system::IGameRegistry* manager : Managers()) manager->Shutdown();
    // Comes after the managers have let go of their assets; run earlier, it would find those
    // assets still in use and keep them.
    MemoryClean(true);
}

void GameRegistry::MemoryClean(bool /*isGC*/) {
    if (engine::World* world = engine::World::Current()) world->resources().UnloadUnused();
}

void GameRegistry::SetFrameRate(int frameRate) {
    if (engine::World* world = engine::World::Current()) ApplyFrameRate(*world, frameRate);
}

void GameRegistry::SetResolution(int width) {
    const GameRegistry* registry = Instance();
    // The width test also keeps the division below from dividing by zero.
    if (!registry || registry->originalScreenWidth <= 0) {
        engine::Log::Warning("GameRegistry.SetResolution: no registry has recorded the screen's size");
        return;
    }
    // Worked out from the recorded size and not the present one, so repeated calls do not add up
    // rounding. With 1920 by 1080 recorded the aspect is 0.5625: a width of 1280 gives 720, and
    // 1281 gives 720.5625, cut to 720.
    const float aspect = static_cast<float>(registry->originalScreenHeight) / static_cast<float>(registry->originalScreenWidth);
    const int height = static_cast<int>(aspect * static_cast<float>(width));
    engine::Screen::Of(registry->world()).SetSize(width, height);
}

int GameRegistry::OriginalScreenWidth() {
    const GameRegistry* registry = Instance();
    return registry ? registry->originalScreenWidth : 0;
}

int GameRegistry::OriginalScreenHeight() {
    const GameRegistry* registry = Instance();
    return registry ? registry->originalScreenHeight : 0;
}

int GameRegistry::GCCount() {
    const GameRegistry* registry = Instance();
    return CollectionCount() - (registry ? registry->startGcCount : 0);
}

bool GameRegistry::IsSelfLaunched() { return selfLaunchedSceneName && !selfLaunchedSceneName->empty(); }

void GameRegistry::IsSelfLaunched(bool value) {
    const engine::World* world = engine::World::Current();
    // True with no current world has no name to keep, so it clears a name held earlier, just as
    // false does.
    if (value && world) {
        selfLaunchedSceneName = world->sceneName();
    } else {
        selfLaunchedSceneName.reset();
    }
}

}  // namespace game

SPLAT_COMPONENT(game::GameRegistry)
