#include "engine/gl/SkyPass.h"

#include <epoxy/gl.h>

#include "engine/render/Camera.h"

namespace engine::gl {

namespace {

// The corners (-1,-1), (3,-1), (-1,3) cover the clip square; each carries the way from the eye
// to its point on the far plane (linear over the screen, as that plane is flat).
constexpr const char* kSkyVertex = R"(uniform mat4 uClipToWorld;
uniform vec3 uEye;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vec4 far = uClipToWorld * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(in vec3 vRay;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uBackdrop;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vRay);
    float e = d.y;  // the sine of the elevation
    vec3 c;
    if (e >= 0.0) {
        c = mix(uHorizon, uTop, smoothstep(0.0, 0.75, e));
        // Low hills all round: a ridge a few degrees high whose height varies with the bearing,
        // paler towards its top as if in haze.
        float a = atan(d.z, d.x);
        float ridge = 0.045 + 0.022 * sin(a * 5.0 + 0.7) + 0.012 * sin(a * 13.0 + 2.1);
        if (e < ridge) c = mix(uBackdrop, uHorizon, 0.45 * e / ridge);
    } else {
        c = mix(uHorizon, uBottom, smoothstep(0.0, 0.6, -e));
        // Clouds on a layer 60 m under the eye, in puffs some 25 m across; faded out towards the
        // horizon, where they would shrink below a pixel.
        vec2 p = (uEye.xz + d.xz * (60.0 / -e)) * 0.04;
        float puff = sin(p.x) * sin(p.y) + 0.5 * sin(p.x * 2.3 + 1.3) * sin(p.y * 1.7 + 0.4);
        float cover = smoothstep(0.3, 0.9, puff) * smoothstep(0.03, 0.3, -e);
        c = mix(c, vec3(1.0), 0.65 * cover);
    }
    fragColor = vec4(c, 1.0);
}
)";

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

SkyPass::SkyPass() : program_("sky", kSkyVertex, kSkyFragment), vertexArray_(GlObject::Make(GlObject::Kind::VertexArray)) {
    clipToWorld_ = program_.Uniform("uClipToWorld");
    eye_ = program_.Uniform("uEye");
    top_ = program_.Uniform("uTop");
    horizon_ = program_.Uniform("uHorizon");
    bottom_ = program_.Uniform("uBottom");
    backdrop_ = program_.Uniform("uBackdrop");
}

void SkyPass::Draw(const Camera& camera, const CameraView& view) {
    program_.Use();
    ShaderProgram::Set(clipToWorld_, glm::inverse(view.viewProjection));
    ShaderProgram::Set(eye_, view.eye);
    ShaderProgram::Set(top_, Rgb(camera.skyTopColor));
    ShaderProgram::Set(horizon_, Rgb(camera.skyHorizonColor));
    ShaderProgram::Set(bottom_, Rgb(camera.skyBottomColor));
    ShaderProgram::Set(backdrop_, Rgb(camera.backdropColor));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // the cleared depth is the far end, where the triangle lies
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(vertexArray_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace engine::gl
