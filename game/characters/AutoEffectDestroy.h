#pragma once
#include "engine/scene/World.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// Removes a spawned effect once its particle system has played, and its parent root with it.
class AutoEffectDestroy : public engine::Component {
public:
    engine::Ref<engine::SceneObject> parentRoot;
    engine::Ref<engine::ParticleSystem> particle;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool scheduled_ = false;
};

}  // namespace game
