#pragma once
#include <array>

#include "engine/core/Math.h"

namespace engine::gl {

// One camera's view of the frame: its matrices for the target's shape and what it sees.
struct CameraView {
    Mat4 view{1}, projection{1}, viewProjection{1};
    Mat4 cameraToWorld{1};
    Vec3 eye{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    float fieldOfView = 60, aspect = 1, nearPlane = 0.3f, farPlane = 1000;
    int cullingMask = -1;
    std::array<Vec4, 6> planes{};  // of the view volume, pointing inwards

    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1); }
    // Whether a sphere reaches into the view volume of `planes`.
    static bool SphereInside(const std::array<Vec4, 6>& planes, const Vec3& centre, float radius) {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
    // The planes of a clip-space volume (Gribb and Hartmann), normalised.
    static std::array<Vec4, 6> PlanesOf(const Mat4& m) {
        const Mat4 t = glm::transpose(m);
        std::array<Vec4, 6> out{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (Vec4& p : out) p /= glm::length(Vec3(p));
        return out;
    }
};

}  // namespace engine::gl
