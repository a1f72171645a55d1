#pragma once
#include "engine/scene/World.h"

namespace engine {
class Renderer;
}

namespace game {

// A footprint left by a step: shown for aliveTime, faded out over fadeTime, then removed.
class Footprint : public engine::Component {
public:
    engine::Ref<engine::Renderer> renderer;
    float aliveTime = 5;
    float fadeTime = 0.5f;
    float aliveElapsedTime = 0;
    float fadeElapsedTime = 0;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void Update() override;
};

}  // namespace game
