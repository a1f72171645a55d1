#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneObject;

// Settings for a whole branch of the UI: everything on its object and below fades by alpha,
// stops taking clicks when not interactable, and lets pointers pass through when it does not
// block rays. Groups nest: alphas multiply and either flag switched off anywhere above wins.
// A disabled group has no effect.
class UIGroup : public Component {
public:
    float alpha = 1;  // 0..1; read clamped
    bool interactable = true;
    bool blocksRays = true;

    static void DeclareFields(FieldList<Component>& f);
    float clampedAlpha() const { return math::Clamp01(alpha); }

    // What the groups along a branch add up to.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRays = true;
        bool operator==(const Effect&) const = default;
    };
    // `above` with the enabled groups on `object` itself added.
    static Effect Add(Effect above, const SceneObject& object);
    // The enabled groups on `object` and on every object above it.
    static Effect Along(const SceneObject& object);
};

}  // namespace engine
