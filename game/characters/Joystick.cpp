/*
 * Stores both touch points as given and limits the knob's distance only when KnobOffset is asked.
 */
#include "game/characters/Joystick.h"

#include <algorithm>

namespace game {

void Joystick::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("radius", &Joystick::radius);
}

void Joystick::SetTouch(const engine::Vec2& startPoint, const engine::Vec2& currentPoint) {
    startPoint_ = startPoint;
    currentPoint_ = currentPoint;
}

engine::Vec2 Joystick::KnobOffset() const {
    const engine::Vec2 d = currentPoint_ - startPoint_;
    const float length = glm::length(d);
    const float reach = std::max(radius, 0.0f);
    // With radius 80, a drag of (120, 160) has length 200 and gives (48, 64).
    return length > reach ? d * (reach / length) : d;
}

}  // namespace game

SPLAT_COMPONENT(game::Joystick)
