#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// A short shake of the drawn camera (a hit the player takes): for `seconds` of game time after
// Shake() the camera is drawn off its place by up to `amplitude` metres across the view,
// waving and dying away, then drawn where it is again. Drawing only: the camera's transform,
// and all that the game reads of it (rays, screen points), stay where the game put them, so a
// run plays the same with it or without it. The wave is a function of the time since Shake(),
// no random numbers.
//
// Scene data (on the camera): {"type": "CameraShake", "amplitude": 0.12, "seconds": 0.3}
class CameraShake : public Component {
public:
    float amplitude = 0.12f;  // metres, at the start
    float seconds = 0.3f;

    static void DeclareFields(FieldList<Component>& f);

    void Shake();  // from this frame on; again while shaking: from the start
    bool shaking() const { return shaking_; }
    // Across the view, in the camera's own axes (x right, y up): where it is drawn from.
    const Vec3& offset() const { return offset_; }

    void Update() override;

private:
    void Place();
    bool shaking_ = false;
    float elapsed_ = 0;
    Vec3 offset_{0};
};

}  // namespace engine
