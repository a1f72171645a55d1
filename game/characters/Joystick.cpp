#include "game/characters/Joystick.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace game {

void Joystick::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("radius", &Joystick::radius).Add("ring", &Joystick::ring).Add("knob", &Joystick::knob);
}

void Joystick::SetTouch(const engine::Vec2& startPoint, const engine::Vec2& currentPoint) {
    startPoint_ = startPoint;
    currentPoint_ = currentPoint;
    Place();
}

engine::Vec2 Joystick::KnobOffset() const {
    const engine::Vec2 d = currentPoint_ - startPoint_;
    const float length = glm::length(d);
    const engine::Canvas* canvas = GetComponent<engine::Canvas>();
    const float scale = canvas && canvas->scaleFactor > 0 ? canvas->scaleFactor : 1.0f;
    const float reach = std::max(radius, 0.0f) * scale;
    return length > reach ? d * (reach / length) : d;
}

// Shown again, the cue stands where the last touch left it until the controller moves it.
void Joystick::OnEnable() { Place(); }

void Joystick::Place() {
    // On a screen canvas the world is the screen, so a point in pixels is a world position.
    const auto put = [](engine::UIRect* element, const engine::Vec2& at) {
        if (!element) return;
        engine::Transform& t = element->transform();
        t.SetPosition({at.x, at.y, t.position().z});
    };
    put(ring.Get(), startPoint_);
    put(knob.Get(), startPoint_ + KnobOffset());
}

}  // namespace game

SPLAT_COMPONENT(game::Joystick)
