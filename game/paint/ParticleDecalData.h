#pragma once
#include "engine/core/Math.h"

namespace game {

// One splat of a decal pool. A record never written is drawn as nothing: at the origin, size 0,
// fully transparent.
struct ParticleDecalData {
    engine::Vec3 position{0};
    float size = 0;
    engine::Vec3 rotation{0};  // Euler angles in degrees
    engine::Color color{0, 0, 0, 0};
};

}  // namespace game
