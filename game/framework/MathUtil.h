#pragma once
#include "engine/core/Math.h"

namespace app_system {

// Geometry, screen-density conversions and easing formulas. The easings take a time fraction
// and are not clamped.
class MathUtil {
public:
    MathUtil() = delete;

    // Where two 3D lines (point and direction) meet. False, with (0, 0, 0), when they are
    // parallel or skew.
    static bool LineLineIntersection(engine::Vec3& intersection, const engine::Vec3& linePoint1,
                                     const engine::Vec3& lineVec1, const engine::Vec3& linePoint2,
                                     const engine::Vec3& lineVec2);

    // The screen density in steps of 160 dpi, a half going to the even neighbour.
    static int DensityFactor(float dpi);
    // Integer division toward zero by the density factor; 0 when the factor is 0.
    static int SizeToDpi(int size, float dpi);
    static int DpiToSize(int dpiSize, float dpi);
    // The same with the running world's screen density (main thread).
    static int SizeToDpi(int size);
    static int DpiToSize(int dpiSize);

    static float EaseInQuad(float start, float end, float time);
    static float EaseOutQuad(float start, float end, float time);
    static float EaseOutQuart(float start, float end, float time);
    static float EaseInOutQuad(float start, float end, float value);
    static float EaseInOutQuint(float start, float end, float value);
};

}  // namespace app_system
