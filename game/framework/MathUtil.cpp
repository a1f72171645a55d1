/*
 * Stateless formulas in three groups. The density conversions all go through DensityFactor, and
 * the overloads without a density read it from the running world. The easings go from start to end
 * as the time goes from 0 to 1; the in-out pair doubles the time and uses one formula for each
 * half.
 */
#include "game/framework/MathUtil.h"

#include <cmath>
#include <stdexcept>

#include "engine/render/Screen.h"

namespace app_system {

bool MathUtil::LineLineIntersection(engine::Vec3& intersection, const engine::Vec3& linePoint1,
                                    const engine::Vec3& lineVec1, const engine::Vec3& linePoint2,
                                    const engine::Vec3& lineVec2) {
    const engine::Vec3 d = linePoint2 - linePoint1;
    const engine::Vec3 c12 = glm::cross(lineVec1, lineVec2);
    const engine::Vec3 c32 = glm::cross(d, lineVec2);
    // This triple product is zero when the offset between the points lies in the plane of both
    // directions; otherwise the lines are skew.
    const float planar = glm::dot(d, c12);
    const float c12Sq = glm::dot(c12, c12);
    // A near-zero cross product means parallel directions, and ruling it out also protects the
    // division below. Both limits are absolute, so they depend on the lengths of the direction
    // vectors.
    if (std::fabs(planar) < 0.0001f && c12Sq > 0.0001f) {
        // For (0,0,0) along (1,0,0) and (2,-1,0) along (0,1,0), s is 2 and the lines meet at
        // (2,0,0).
        const float s = glm::dot(c32, c12) / c12Sq;
        intersection = linePoint1 + lineVec1 * s;
        return true;
    }
    intersection = engine::Vec3(0);
    return false;
}

int MathUtil::DensityFactor(float dpi) {
    // nearbyint follows the default rounding mode: halves go to the even neighbour.
    return static_cast<int>(std::nearbyint(dpi / 160.0f));
}

int MathUtil::SizeToDpi(int size, float dpi) {
    const int factor = DensityFactor(dpi);
    // The factor is 0 up to 80 dpi, since 0.5 rounds to 0. At 320 dpi it is 2, so 101 gives 50,
    // and DpiToSize turns that back into 100.
    return factor == 0 ? 0 : size / factor;
}

int MathUtil::DpiToSize(int dpiSize, float dpi) { return dpiSize * DensityFactor(dpi); }

namespace {
float ScreenDpi() {
    engine::World* world = engine::World::Current();
    if (!world) throw std::logic_error("MathUtil: no running world to read the screen density from");
    return engine::Screen::Of(*world).dpi();
}
}  // namespace

int MathUtil::SizeToDpi(int size) { return SizeToDpi(size, ScreenDpi()); }

int MathUtil::DpiToSize(int dpiSize) { return DpiToSize(dpiSize, ScreenDpi()); }

float MathUtil::EaseInQuad(float start, float end, float time) { return (end - start) * time * time + start; }

float MathUtil::EaseOutQuad(float start, float end, float time) { return -(end - start) * time * (time - 2) + start; }

float MathUtil::EaseOutQuart(float start, float end, float time) {
    const float u = time - 1;
    return -(end - start) * (u * u * u * u - 1) + start;
}

float MathUtil::EaseInOutQuad(float start, float end, float value) {
    const float v = value * 2;
    if (v < 1) return (end - start) / 2 * v * v + start;
    const float w = v - 1;
    // From 0 to 10, value 0.75 makes w 0.5 and gives 8.75; at value 0.5 the result is the
    // midpoint, 5.
    return -(end - start) / 2 * (w * (w - 2) - 1) + start;
}

float MathUtil::EaseInOutQuint(float start, float end, float value) {
    const float v = value * 2;
    const float h = (end - start) / 2;
    if (v < 1) return h * v * v * v * v * v + start;
    const float w = v - 2;
    return h * (w * w * w * w * w + 2) + start;
}

}  // namespace app_system
