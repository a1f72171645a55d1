/*
 * Stores an axis-aligned box as centre and half size, so overlap tests compare distances per axis,
 * while growing it goes through corner form and back.
 */
#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box in world space: what colliders (and renderers) occupy.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half the size

    static Bounds FromMinMax(const Vec3& min, const Vec3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(const Vec3& p) const {
        const Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Touching counts: with centres 3 apart and half sizes 1 and 2 on an axis, 3 <= 3 passes.
    bool Intersects(const Bounds& o) const {
        const Vec3 d = glm::abs(o.center - center);
        const Vec3 e = o.extents + extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // A default box is a point at the origin, so growing one keeps the origin inside; seed it with
    // a first point instead.
    void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) { *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
};

}  // namespace engine
