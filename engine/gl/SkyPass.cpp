#include "engine/gl/SkyPass.h"

#include <epoxy/gl.h>

#include <cmath>
#include <vector>

#include "engine/render/Camera.h"

namespace engine::gl {

namespace {

// A vertex: its way from the eye (of unit length on the dome) and what it is: below 1 the dome;
// from 1 to 2 a hill, by how far up it is. The dome's colour goes by the sine of the elevation:
// the horizon's colour at 0, easing out to the top colour at 0.5 and above (so the blue begins
// just over the hills), the bottom colour at the dome's lower edge. The hills pale towards their
// tops, as if in haze.
constexpr const char* kSkyVertex = R"(layout(location = 0) in vec4 aWay;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform float uRadius;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uBackdrop;
uniform float uLowest;
out vec3 vColor;
void main() {
    float e = aWay.y;
    float up = clamp(e * 2.0, 0.0, 1.0);
    vec3 sky = e >= 0.0 ? mix(uHorizon, uTop, up * (2.0 - up))
                        : mix(uHorizon, uBottom, smoothstep(0.0, uLowest, -e));
    vColor = aWay.w >= 1.0 ? mix(uBackdrop, uHorizon, 0.45 * (aWay.w - 1.0)) : sky;
    // The hills a little nearer than the dome, so they stand in front of it.
    float r = aWay.w >= 1.0 ? uRadius * 0.9 : uRadius;
    gl_Position = uViewProjection * vec4(uEye + aWay.xyz * r, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

constexpr float kSkyFullTurn = 6.2831853f;
constexpr int kSkyDomeSegments = 48;
// The dome's rings, by the sine of their elevation, closer together where the colour turns.
constexpr float kSkyDomeRings[] = {-0.15f, -0.1f, -0.055f, -0.02f, 0.0f, 0.04f, 0.09f, 0.16f,
                                0.25f,  0.36f, 0.5f,    0.7f,   0.88f, 1.0f};
constexpr float kSkyLowest = 0.15f;  // the dome's lower edge, where the haze is the bottom colour
constexpr int kSkyHillSegments = 160;

// The ridge's height (the tangent of its elevation) at a bearing: a few degrees, rolling.
float SkyRidgeAt(float bearing) {
    return 0.045f + 0.022f * std::sin(bearing * 5 + 0.7f) + 0.012f * std::sin(bearing * 13 + 2.1f);
}

Vec4 SkyDomeWay(float bearing, float sine) {
    const float c = std::sqrt(std::max(0.0f, 1 - sine * sine));
    return {std::cos(bearing) * c, sine, std::sin(bearing) * c, 0};
}

Vec3 SkyRgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

SkyPass::SkyPass()
    : program_("sky", kSkyVertex, kSkyFragment),
      buffer_(GlObject::Make(GlObject::Kind::Buffer)),
      vertexArray_(GlObject::Make(GlObject::Kind::VertexArray)) {
    viewProjection_ = program_.Uniform("uViewProjection");
    eye_ = program_.Uniform("uEye");
    radius_ = program_.Uniform("uRadius");
    top_ = program_.Uniform("uTop");
    horizon_ = program_.Uniform("uHorizon");
    bottom_ = program_.Uniform("uBottom");
    backdrop_ = program_.Uniform("uBackdrop");
    program_.Use();
    ShaderProgram::Set(program_.Uniform("uLowest"), kSkyLowest);

    std::vector<Vec4> ways;
    const auto quad = [&ways](const Vec4& a0, const Vec4& a1, const Vec4& b0, const Vec4& b1) {
        ways.insert(ways.end(), {a0, a1, b1, a0, b1, b0});
    };
    for (std::size_t ring = 0; ring + 1 < std::size(kSkyDomeRings); ++ring)
        for (int i = 0; i < kSkyDomeSegments; ++i) {
            const float a0 = kSkyFullTurn * static_cast<float>(i) / kSkyDomeSegments;
            const float a1 = kSkyFullTurn * static_cast<float>(i + 1) / kSkyDomeSegments;
            quad(SkyDomeWay(a0, kSkyDomeRings[ring]), SkyDomeWay(a1, kSkyDomeRings[ring]), SkyDomeWay(a0, kSkyDomeRings[ring + 1]),
                 SkyDomeWay(a1, kSkyDomeRings[ring + 1]));
        }
    // Each hill segment from a little under the horizon (no seam shows against the haze) up to
    // the ridge.
    for (int i = 0; i < kSkyHillSegments; ++i) {
        const float a0 = kSkyFullTurn * static_cast<float>(i) / kSkyHillSegments;
        const float a1 = kSkyFullTurn * static_cast<float>(i + 1) / kSkyHillSegments;
        quad({std::cos(a0), -0.01f, std::sin(a0), 1}, {std::cos(a1), -0.01f, std::sin(a1), 1},
             {std::cos(a0), SkyRidgeAt(a0), std::sin(a0), 2}, {std::cos(a1), SkyRidgeAt(a1), std::sin(a1), 2});
    }
    vertexCount_ = static_cast<int>(ways.size());
    glBindVertexArray(vertexArray_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ways.size() * sizeof(Vec4)), ways.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
    glBindVertexArray(0);
}

Color SkyPass::ClearColor(const Camera& camera) { return camera.skyBottomColor; }

void SkyPass::Draw(const Camera& camera, const CameraView& view) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);  // the hills hide the dome behind them whichever comes first; left on for what follows
    glDisable(GL_BLEND);
    program_.Use();
    ShaderProgram::Set(viewProjection_, view.viewProjection);
    ShaderProgram::Set(eye_, view.eye);
    ShaderProgram::Set(radius_, view.farPlane * 0.5f);  // behind anything a stage holds
    ShaderProgram::Set(top_, SkyRgb(camera.skyTopColor));
    ShaderProgram::Set(horizon_, SkyRgb(camera.skyHorizonColor));
    ShaderProgram::Set(bottom_, SkyRgb(camera.skyBottomColor));
    ShaderProgram::Set(backdrop_, SkyRgb(camera.backdropColor));
    glBindVertexArray(vertexArray_.id());
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
}

}  // namespace engine::gl
