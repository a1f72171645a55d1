#pragma once
#include "engine/scene/World.h"

namespace game {

// The on-screen joystick: a cue whose object is shown while a finger steers, with the points a
// drawn one needs (its base where the touch began, its knob under the finger, in screen pixels
// from the bottom-left). Steering never reads it; the player's controller tells it the points.
class Joystick : public engine::Component {
public:
    float radius = 80;  // how far, in screen pixels, the knob may stray from its base

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void SetTouch(const engine::Vec2& startPoint, const engine::Vec2& currentPoint);
    engine::Vec2 StartPoint() const { return startPoint_; }
    engine::Vec2 CurrentPoint() const { return currentPoint_; }
    // Where the knob sits from the base: toward the finger, no further than `radius`.
    engine::Vec2 KnobOffset() const;

private:
    engine::Vec2 startPoint_{0, 0};
    engine::Vec2 currentPoint_{0, 0};
};

}  // namespace game
