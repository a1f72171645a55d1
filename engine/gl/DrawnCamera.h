#pragma once
#include "engine/core/Math.h"

namespace engine {
class Camera;
class DrawnPoses;
}  // namespace engine

namespace engine::gl {

// Where a camera is drawn from this frame. A camera that a director places follows the shot it
// shows: the shot's move between the last two fixed steps (a follow camera moves with the
// player's body in the steps) is drawn as the shot's own is, aimed at where its look-at target
// is drawn. Any other camera is drawn where its transform is drawn. A camera that shakes
// (CameraShake) is drawn off that place by the shake's offset, across its view.
struct DrawnCamera {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};

    static DrawnCamera Of(const Camera& camera, DrawnPoses& poses);
};

}  // namespace engine::gl
