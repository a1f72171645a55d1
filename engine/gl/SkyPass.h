#pragma once

#include "engine/gl/CameraView.h"
#include "engine/gl/GlObject.h"
#include "engine/gl/ShaderProgram.h"

namespace engine {
class Camera;
}

namespace engine::gl {

// A camera's sky: a dome of a few thousand triangles centred on the eye, far out (so it never
// comes nearer), coloured at its corners from overhead through the horizon down to the haze under
// the stage, with a ring of low hills standing on the horizon. Drawn after the opaque meshes, so
// only what they left uncovered is shaded; the dome stops where the haze has reached the bottom
// colour, and the target is cleared to that colour underneath (ClearColor), which spares the
// shading of the steep view down past a stage's edge. The colours are the camera's.
class SkyPass {
public:
    SkyPass();

    static Color ClearColor(const Camera& camera);
    // Expects the target bound, cleared to ClearColor and the opaque meshes drawn; leaves the
    // depth test and writes on, as the opaque meshes do (what draws next, such as the characters'
    // outlines, expects them so). One draw call.
    void Draw(const Camera& camera, const CameraView& view);

private:
    ShaderProgram program_;
    GlObject buffer_, vertexArray_;
    int vertexCount_ = 0;
    int viewProjection_ = -1, eye_ = -1, radius_ = -1, top_ = -1, horizon_ = -1, bottom_ = -1, backdrop_ = -1;
};

}  // namespace engine::gl
