#pragma once
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/shell/GameSetting.h"

namespace engine {
class World;
}

namespace game {

// The base of the one scene object of every scene. On creation it makes sure it is the only
// one, hands the scene's settings asset to the game registry as soon as there is a registry,
// and starts the social SDK (or tells it the app came back).
//
// Scene data: {"type": "TitleScene", "gameSetting": {"FrameRate": 60, ...}} or an asset path.
class SceneBase : public engine::Component {
public:
    std::shared_ptr<const GameSetting> gameSetting;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    // The scene object in charge: when there is none (or it was destroyed), the first active
    // one found in the loaded scenes.
    static SceneBase* Instance();

    // The social SDK's callbacks: initialisation finished; its screens cover or uncover the game.
    void InitCallback();
    void OnHideGame(bool isGameShown);

    void Awake() override;
    void OnDestroy() override;

protected:
    static inline engine::Ref<SceneBase> instance;

private:
    // Looks for a registry at once, then once a frame until there is one.
    engine::Routine HandOverGameSetting();
    // What the callbacks do, on the world rather than on this object: the SDK keeps them for the
    // whole run, longer than the scene object that handed them in.
    static void ReportInitialised(engine::World& world);
    static void ShowGame(engine::World& world, bool isGameShown);
};

}  // namespace game
