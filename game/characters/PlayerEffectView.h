#pragma once
#include <string>

#include "engine/scene/World.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class GetItemTextView;

// A character's particle effects: the jet, the recovery burst and the floating label that
// shows what was gained.
class PlayerEffectView : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> jetEffect;
    engine::Ref<engine::ParticleSystem> recoveryEffect;  // optional
    engine::Ref<engine::SceneObject> addedEffectRoot;
    engine::Ref<GetItemTextView> addedEffectTemplate;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Init() {}
    void ShowJetEffect();
    void HideJetEffect();
    void ShowRunningEffect();
    void ShowRecoveryEffect(float value);

    // "+" and the value in the shortest form that reads back the same (1.5 -> "+1.5", 2 -> "+2").
    static std::string GainText(float value);
};

}  // namespace game
