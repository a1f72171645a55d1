/*
 * Turns a time fraction into an eased one with closed-form curves. Evaluate settles the ends of
 * the range first, then picks the formula for the ease; the bounce has its own helper because it
 * is pieced together from several parabolas. Nothing is stored, so the result depends on the
 * arguments alone.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness that meet at 1. Each later one is shifted to its own low point
// and lifted: at t = 2/2.75 the second gives 7.5625 * (0.5/2.75)^2 + 0.75 = 1, where the third
// takes over.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // Exact ends, free of rounding in sin and cos; only between them may the back eases leave
    // 0..1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            const float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            const float s = kBack * 1.525f;
            // Each half is a back curve in u, and both give 0.5 at t = 0.5, so the halves join.
            const float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            const float v = u - 2;
            return 0.5f * (v * v * ((s + 1) * v + s) + 2);
        }
        case Ease::OutBounce: return OutBounce(t);
    }
    return t;
}

}  // namespace engine
