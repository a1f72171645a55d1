#pragma once

#include "engine/gl/CameraView.h"
#include "engine/gl/GlObject.h"
#include "engine/gl/ShaderProgram.h"

namespace engine {
class Camera;
}

namespace engine::gl {

// A camera's sky: one triangle over the whole target at the far end of the depth range, drawn
// after the opaque meshes, so only what they left uncovered is shaded. The colours are the
// camera's: a gradient from overhead to the horizon and on down to the haze far below, a ridge
// of low hills on the horizon, and clouds on a layer under the stage that pass as the camera
// moves.
class SkyPass {
public:
    SkyPass();

    // Expects the target bound, its depth cleared and the opaque meshes drawn; leaves depth
    // writes off.
    void Draw(const Camera& camera, const CameraView& view);

private:
    ShaderProgram program_;
    GlObject vertexArray_;  // none of the triangle's corners come from a buffer
    int clipToWorld_ = -1, eye_ = -1, top_ = -1, horizon_ = -1, bottom_ = -1, backdrop_ = -1;
};

}  // namespace engine::gl
