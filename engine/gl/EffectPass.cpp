/*
 * Turns line renderers and particle systems into vertex data on the CPU, uploads it and draws it
 * with one of two small shader programs. The constructor looks up the uniforms and records the
 * vertex layouts, so it needs a current GL context. Each draw call then refills the shared scratch
 * vectors and stream buffers, overwriting what the previous call left there. Blending, depth and
 * culling state are not set here; whatever the caller has set applies.
 */
#include "engine/gl/EffectPass.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/gl/TextureCache.h"

namespace engine::gl {

namespace {

// Points arrive in world space and already widened into a ribbon by DrawLine, so only the
// projection is left to do.
constexpr const char* kLineVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kLineFragment = R"(in vec4 vColor;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = vColor * uTint; }
)";

// Corners run from -0.5 to 0.5, so a particle's size is its full width: size 2 reaches 1 unit
// either way from the centre. A flat quad lies in the particle's local xy plane with +z as its
// normal; turn() rotates by a quaternion and expects unit length.
constexpr const char* kParticleVertex = R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRotation;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uFlat;
out vec2 vCorner;
out vec4 vColor;
vec3 turn(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vec3 p;
    if (uFlat > 0.5) {
        // Lifted a little along its normal so a splat on a surface never fights it for depth.
        vec3 normal = turn(aRotation, vec3(0.0, 0.0, 1.0));
        p = aCentreSize.xyz + turn(aRotation, vec3(aCorner * aCentreSize.w, 0.0)) + normal * 0.015;
    } else {
        p = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
    }
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// r is 0 at the centre, 1 at the middle of an edge and about 1.41 in a corner, so a round dot
// fades out before the quad ends. The splat's rim stays between 0.64 and 0.96 for the same reason,
// and its sines use whole multiples of the angle so that the outline closes where atan jumps from
// pi to -pi. Discarded fragments write no depth either.
constexpr const char* kParticleFragment = R"(in vec2 vCorner;
in vec4 vColor;
uniform vec4 uTint;
uniform float uHasTexture;
uniform float uFlat;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor * uTint;
    float r = length(vCorner) * 2.0;
    if (uHasTexture > 0.5) {
        c *= texture(uTexture, vCorner + 0.5);
    } else if (uFlat > 0.5) {
        // A splat: a blot with a wavy rim, sharp enough to read as paint, not as a glow.
        float a = atan(vCorner.y, vCorner.x);
        float rim = 0.80 + 0.08 * sin(a * 5.0) + 0.05 * sin(a * 9.0 + 1.3) + 0.03 * sin(a * 14.0 + 2.1);
        c.a *= 1.0 - smoothstep(rim - 0.05, rim, r);
    } else {
        c.a *= 1.0 - smoothstep(0.7, 1.0, r);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// Without a material the tint is white, which leaves the vertex or particle colours as they are.
Vec4 TintOf(const Material* m) {
    const Color c = m ? m->color : Color::White();
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

EffectPass::EffectPass(TextureCache& textures)
    : textures_(textures),
      line_("line", kLineVertex, kLineFragment),
      particle_("particle", kParticleVertex, kParticleFragment) {
    lineViewProjection_ = line_.Uniform("uViewProjection");
    lineTint_ = line_.Uniform("uTint");
    particleViewProjection_ = particle_.Uniform("uViewProjection");
    particleRight_ = particle_.Uniform("uRight");
    particleUp_ = particle_.Uniform("uUp");
    particleTint_ = particle_.Uniform("uTint");
    particleHasTexture_ = particle_.Uniform("uHasTexture");
    particleFlat_ = particle_.Uniform("uFlat");
    particleTexture_ = particle_.Uniform("uTexture");

    lineArray_ = GlObject::Make(GlObject::Kind::VertexArray);
    lineBuffer_ = GlObject::Make(GlObject::Kind::Buffer);
    glBindVertexArray(lineArray_.id());
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_.id());
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at this moment, so the bind must come first;
    // DrawLine can then replace the buffer's contents without describing the layout again.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, color)));

    particleArray_ = GlObject::Make(GlObject::Kind::VertexArray);
    quadBuffer_ = GlObject::Make(GlObject::Kind::Buffer);
    instanceBuffer_ = GlObject::Make(GlObject::Kind::Buffer);
    glBindVertexArray(particleArray_.id());
    // Ordered for a triangle strip: bottom left, bottom right, top left, top right.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    glEnableVertexAttribArray(1);
    // Reads four floats starting at position, so size must stay directly behind it in
    // ParticleInstance to arrive as aCentreSize.w.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, position)));
    // A divisor of 1 advances once per particle, while the corner attribute keeps 0 and steps
    // through the four corners of each.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, rotation)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
}

int EffectPass::DrawLine(const FrameScene::LineItem& item, const CameraView& view) {
    const LineRenderer& line = *item.line;
    const int n = line.positionCount();
    if (n < 2) return 0;
    points_.clear();
    for (int i = 0; i < n; ++i) points_.push_back(line.WorldPosition(i));
    // Two points cannot enclose anything, so they are drawn as an open line even when loop is set.
    const bool loop = line.loop && n > 2;
    if (loop) points_.push_back(points_.front());
    const int count = static_cast<int>(points_.size());

    lineVertices_.clear();
    // The ribbon's sideways direction at a point is perpendicular to both the line, taken between
    // the neighbouring points, and the direction to the eye. In a loop the closing copy is skipped
    // as a neighbour: with three points plus the copy, indices 0 and 3 both use points 2 and 1, so
    // the ends meet without a gap.
    auto side = [&](int i) {
        const Vec3 prev = points_[static_cast<std::size_t>(i > 0 ? i - 1 : (loop ? count - 2 : 0))];
        const Vec3 next = points_[static_cast<std::size_t>(i + 1 < count ? i + 1 : (loop ? 1 : count - 1))];
        Vec3 tangent = next - prev;
        const Vec3 p = points_[static_cast<std::size_t>(i)];
        Vec3 s = glm::cross(tangent, view.eye - p);
        // The cross product vanishes when the line points straight at the eye or the neighbours
        // coincide, and normalising zero would give NaN.
        if (glm::length(s) < 1e-8f) s = view.right;
        return glm::normalize(s);
    };
    for (int i = 0; i < count; ++i) {
        // Width and colour go by point index along the line, as the line renderer says.
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        const float half = line.WidthAt(t) * 0.5f;
        const Color c = line.ColorAt(t);
        const Vec3 p = points_[static_cast<std::size_t>(i)];
        const Vec3 s = side(i) * half;
        const Vec3 a = p - s, b = p + s;
        // Two vertices per point, on alternating sides, form the strip: 4 points give 8 vertices
        // and 6 triangles.
        lineVertices_.push_back({{a.x, a.y, a.z}, {c.r, c.g, c.b, c.a}});
        lineVertices_.push_back({{b.x, b.y, b.z}, {c.r, c.g, c.b, c.a}});
    }
    line_.Use();
    ShaderProgram::Set(lineViewProjection_, view.viewProjection);
    ShaderProgram::Set(lineTint_, TintOf(line.sharedMaterial().get()));
    glBindVertexArray(lineArray_.id());
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(LineVertex)),
                 lineVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(lineVertices_.size()));
    return 1;
}

int EffectPass::DrawParticles(const FrameScene::ParticleItem& item, const CameraView& view, std::uint64_t frame) {
    const std::vector<Particle>& particles = item.system->GetParticles();
    if (particles.empty()) return 0;
    const bool flat = item.system->renderMode == ParticleRenderMode::Flat;
    instances_.clear();
    for (const Particle& p : particles) {
        // Spent, sizeless and fully transparent particles are left out, so a system that has
        // particles may still need no draw call.
        if (p.remainingLifetime <= 0 || p.size <= 0 || p.color.a <= 0) continue;
        // Camera-facing quads ignore the rotation in the shader, so they get the identity.
        const Quat q = flat ? math::Euler(p.rotation3D) : Quat(1, 0, 0, 0);
        instances_.push_back({{p.position.x, p.position.y, p.position.z},
                              p.size,
                              {p.color.r, p.color.g, p.color.b, p.color.a},
                              {q.x, q.y, q.z, q.w}});
    }
    if (instances_.empty()) return 0;
    const Material* m = item.system->sharedMaterial().get();
    // Texture 0 stands for none and makes the shader draw its own dot or splat shape.
    const unsigned texture = m && m->texture ? textures_.Get(m->texture, frame) : 0;
    particle_.Use();
    ShaderProgram::Set(particleViewProjection_, view.viewProjection);
    ShaderProgram::Set(particleRight_, view.right);
    ShaderProgram::Set(particleUp_, view.up);
    ShaderProgram::Set(particleTint_, TintOf(m));
    ShaderProgram::Set(particleHasTexture_, texture ? 1.0f : 0.0f);
    ShaderProgram::Set(particleFlat_, flat ? 1.0f : 0.0f);
    // The sampler holds a texture unit, not a texture name, and must match the GL_TEXTURE0 made
    // active below.
    ShaderProgram::Set(particleTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(particleArray_.id());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(ParticleInstance)),
                 instances_.data(), GL_STREAM_DRAW);
    // Instances are drawn in the order of the system's particle list, unsorted, so blended
    // particles overlap in that order.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_.size()));
    return 1;
}

}  // namespace engine::gl
