#pragma once
#include "engine/core/Math.h"

namespace engine {

// What a camera shows: where it is, where it faces, and its vertical field of view (degrees).
struct CameraPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;

    // Position and field of view straight, rotation along the shorter arc; t is clamped to [0, 1].
    static CameraPose Lerp(const CameraPose& from, const CameraPose& to, float t);
};

}  // namespace engine
