#pragma once
#include "engine/physics/Bounds.h"

namespace engine {

// The world box around a local box carried by `localToWorld` (its eight corners).
inline Bounds WorldBounds(const Bounds& local, const Mat4& localToWorld) {
    Bounds out{Vec3(localToWorld * Vec4(local.center, 1)), Vec3(0)};
    for (int i = 0; i < 8; ++i) {
        const Vec3 sign((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
        out.Encapsulate(Vec3(localToWorld * Vec4(local.center + local.extents * sign, 1)));
    }
    return out;
}

}  // namespace engine
