#include "engine/vcam/CameraPose.h"

namespace engine {

CameraPose CameraPose::Lerp(const CameraPose& from, const CameraPose& to, float t) {
    t = math::Clamp01(t);
    // The ends exactly, so that a finished blend shows its camera bit for bit.
    if (t <= 0) return from;
    if (t >= 1) return to;
    return {math::Lerp(from.position, to.position, t), glm::normalize(glm::slerp(from.rotation, to.rotation, t)),
            math::Lerp(from.fieldOfView, to.fieldOfView, t)};
}

}  // namespace engine
