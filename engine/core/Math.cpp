/*
 * Converts between Euler angles, axes, directions and quaternions, and measures, steps and
 * compares angles, vectors and numbers. Callers work in degrees; radians appear only around the
 * trigonometric calls. Several functions return early on zero lengths or equal ends, where a
 * division would otherwise give NaN or infinity.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {
namespace {
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;

float Wrap360(float degrees) {
    // fmod keeps the sign, so -30 stays -30 here and becomes 330 below.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative such as -0.000001 rounds to exactly 360 when 360 is added; this brings it to
    // 0 and keeps the result below 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quat Euler(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDegToRad, kRight);
    const Quat qy = glm::angleAxis(degrees.y * kDegToRad, kUp);
    const Quat qz = glm::angleAxis(degrees.z * kDegToRad, kForward);
    return glm::normalize(qy * qx * qz);
}

Vec3 ToEuler(const Quat& qIn) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const Quat q = glm::normalize(qIn);
    const Mat4 m = glm::mat4_cast(q);
    // m[col][row]; R(1,2) = -sin(x)
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of pitch, cos(x) nears 0 and so do both arguments of each atan2.
    // There y and z turn about the same axis: at x = 90, y = 50 and z = 20 come back as y = 30 and
    // z = 0, the same rotation.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    if (glm::dot(forwardIn, forwardIn) < 1e-12f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(forwardIn);
    Vec3 r = glm::cross(upIn, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Up parallel to forward: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(basis));
}

float Angle(const Vec3& from, const Vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0;
    const float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float a = Angle(from, to);
    const float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Differences under about
    // 0.16 degrees count as 0, which makes RotateTowards finish on its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return to;
    return from + d / len * maxDistance;
}

float MoveTowards(float from, float to, float maxDelta) {
    if (std::fabs(to - from) <= maxDelta) return to;
    return from + (to > from ? maxDelta : -maxDelta);
}

float DeltaAngle(float from, float to) {
    float d = Wrap360(to - from);
    // From 10 to 350 wraps to 340 and becomes -20; from 350 to 10 gives 20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0;
    return Clamp01((v - a) / (b - a));
}

bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, but at least 0.000008, which decides
    // for magnitudes below 8.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

}  // namespace engine::math
