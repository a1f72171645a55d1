#include "engine/render/CameraShake.h"

#include <cmath>

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void CameraShake::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("amplitude", &CameraShake::amplitude).Add("seconds", &CameraShake::seconds);
}

void CameraShake::Shake() {
    if (!(seconds > 0) || !(amplitude > 0)) return;
    shaking_ = true;
    elapsed_ = 0;
    Place();
}

// The frames after the one it started in: the wave moves on and dies away with game time (so
// it stands still while the game is paused).
void CameraShake::Update() {
    if (!shaking_) return;
    elapsed_ += time().deltaTime();
    if (elapsed_ >= seconds) {
        shaking_ = false;
        offset_ = Vec3(0);
        return;
    }
    Place();
}

void CameraShake::Place() {
    constexpr float kTwoPi = 6.2831853f;
    const float left = 1 - elapsed_ / seconds;  // from 1 down to 0
    const float size = amplitude * left * left;
    // Two waves of nearby frequencies, so it does not swing along one line.
    offset_ = Vec3(size * std::cos(kTwoPi * 17 * elapsed_), size * 0.7f * std::cos(kTwoPi * 23 * elapsed_ + 1.3f), 0);
}

}  // namespace engine

SPLAT_COMPONENT(engine::CameraShake)
