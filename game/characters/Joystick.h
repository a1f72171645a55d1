#pragma once
#include "engine/scene/World.h"

namespace engine {
class UIRect;
}

namespace game {

// The on-screen joystick: a cue whose object is shown while a finger steers, drawn as a ring
// where the touch began and a knob toward the finger, held to the ring. Its points are screen
// pixels from the bottom-left. Steering never reads it; the player's controller tells it the
// points.
//
// Scene data: its object holds a screen canvas (fitted to the screen as the HUD is), with the
// two images below it that `ring` and `knob` name; they take no touches.
class Joystick : public engine::Component {
public:
    // How far the knob may stray from its base, in the units of the canvas on the joystick's
    // object (screen pixels without one).
    float radius = 80;
    engine::Ref<engine::UIRect> ring;  // centred where the touch began
    engine::Ref<engine::UIRect> knob;  // centred at the base plus KnobOffset

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void SetTouch(const engine::Vec2& startPoint, const engine::Vec2& currentPoint);
    engine::Vec2 StartPoint() const { return startPoint_; }
    engine::Vec2 CurrentPoint() const { return currentPoint_; }
    // Where the knob sits from the base, in screen pixels: toward the finger, no further than
    // `radius` (scaled as its canvas is).
    engine::Vec2 KnobOffset() const;

    void OnEnable() override;

private:
    void Place();

    engine::Vec2 startPoint_{0, 0};
    engine::Vec2 currentPoint_{0, 0};
};

}  // namespace game
