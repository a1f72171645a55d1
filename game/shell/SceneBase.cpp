#include "game/shell/SceneBase.h"

#include "engine/core/Log.h"
#include "engine/platform/SocialService.h"
#include "engine/scene/World.h"
#include "game/shell/GameRegistry.h"

namespace game {

void SceneBase::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("gameSetting", &SceneBase::gameSetting);
}

SceneBase* SceneBase::Instance() {
    if (!instance) {
        if (engine::World* w = engine::World::Current()) instance = engine::Ref<SceneBase>(w->FindObjectOfType<SceneBase>());
    }
    return instance.Get();
}

void SceneBase::Awake() {
    // Instance() takes the first object its search finds, so the one that wakes first is not bound
    // to win.
    if (Instance() != this) {
        // Thrown out: it hands over nothing, so the settings in force stay those of the one in
        // charge.
        world().Destroy(*this);
        return;
    }
    StartRoutine(HandOverGameSetting());

    engine::World& w = world();
    engine::SocialService& social = engine::SocialService::Of(w);
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        social.Init([&w] { ReportInitialised(w); }, [&w](bool isGameShown) { ShowGame(w, isGameShown); });
    }
}

// With the reference cleared, the next Instance() call searches the loaded scenes again.
void SceneBase::OnDestroy() { instance.Reset(); }

engine::Routine SceneBase::HandOverGameSetting() {
    // Found in the loaded scenes, woken or not: a registry listed after this object in the same
    // scene file is there already, and takes the settings before anything starts.
    while (!GameRegistry::Instance()) co_await engine::WaitFrame{};
    GameRegistry::Instance()->SetupGameSetting(gameSetting.get());
}

void SceneBase::InitCallback() { ReportInitialised(world()); }

void SceneBase::OnHideGame(bool isGameShown) { ShowGame(world(), isGameShown); }

void SceneBase::ReportInitialised(engine::World& world) {
    engine::SocialService& social = engine::SocialService::Of(world);
    // The callback also arrives when start-up failed, so the state is asked for again before the
    // app is activated.
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        engine::Log::Info("The social SDK failed to initialise; the game runs on without it");
    }
}

void SceneBase::ShowGame(engine::World& world, bool isGameShown) {
    // While the SDK's screens cover the game, everything timed in it stands still.
    world.time().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace game
