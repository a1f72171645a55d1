#include "engine/gl/ScenePass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/gl/MeshCache.h"
#include "engine/gl/TextureCache.h"

namespace engine::gl {

namespace {

constexpr const char* kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
uniform vec3 uPattern;  // the checker's darkening, its squares per metre, the sides' darkening
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadowPosition;
out vec3 vPattern;      // the checker's plane in squares; the face's share of light left by the side shade
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vNormal = n;
    vUv = aUv;
    // Squares on the plane the face mostly lies in, fixed in the world, so they stream past.
    vec3 a = abs(n);
    vec2 q = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
    vPattern = vec3(q * uPattern.y, 1.0 - uPattern.z * (1.0 - smoothstep(0.5, 0.8, a.y)));
    // Looked up a little off the surface, so a surface does not shadow itself.
    vShadowPosition = uLightViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPosition;
in vec3 vPattern;
uniform vec4 uColor;
uniform vec3 uPattern;
uniform sampler2D uTexture;
uniform float uHasTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 fragColor;
float Lit() {
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.z >= 1.0) return 1.0;
#ifdef GL_ES
    // WebGL has no border colour: outside the map nothing casts, said here instead.
    if (any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0)))) return 1.0;
#endif
    // Four filtered taps, each already a 2 x 2 comparison, on a grid turned against the map's
    // texels: a soft edge over about three texels with fewer stair steps along it. (Further out
    // is softer still but costs the fill-bound frame about a twentieth.)
    float z = p.z - 0.0005;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.25) * uShadowTexel, z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.25, -0.75) * uShadowTexel, z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.25) * uShadowTexel, z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.25, 0.75) * uShadowTexel, z));
    return sum * 0.25;
}
void main() {
    vec3 albedo = uColor.rgb;
    vec3 n = normalize(vNormal);
    if (uPattern.x > 0.0 || uPattern.z > 0.0) {
        vec2 square = floor(vPattern.xy);
        albedo *= (1.0 - uPattern.x * mod(square.x + square.y, 2.0)) * vPattern.z;
    }
    if (uHasTexture > 0.5) {
        vec4 paint = texture(uTexture, vUv);
        albedo = mix(albedo, paint.rgb, paint.a);
    }
    float facing = max(dot(n, uToLight), 0.0);
    float shadow = facing > 0.0 ? mix(1.0, Lit(), uShadowStrength) : 1.0;
    vec3 light = vec3(uAmbient) + (1.0 - uAmbient) * facing * shadow * uLightColor;
    fragColor = vec4(albedo * light, uColor.a);
}
)";

constexpr const char* kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(void main() {}
)";

// The lit shader's uPattern for a material: no checker where its squares have no size.
Vec3 PatternOf(const Material& m) {
    const bool squares = m.patternScale > 0 && std::isfinite(m.patternScale);
    return {squares ? std::clamp(m.pattern, 0.0f, 1.0f) : 0.0f, squares ? 1.0f / m.patternScale : 1.0f,
            std::clamp(m.sideShade, 0.0f, 1.0f)};
}

float MaxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

ScenePass::ScenePass(MeshCache& meshes, TextureCache& textures, int shadowMapSize, float shadowDistance)
    : meshes_(meshes),
      textures_(textures),
      shadowDistance_(shadowDistance),
      shadowMap_(shadowMapSize),
      lit_("lit mesh", kLitVertex, kLitFragment),
      depth_("shadow depth", kDepthVertex, kDepthFragment) {
    u_ = {lit_.Uniform("uModel"),          lit_.Uniform("uNormalMatrix"),  lit_.Uniform("uViewProjection"),
          lit_.Uniform("uLightViewProjection"), lit_.Uniform("uNormalOffset"), lit_.Uniform("uColor"),
          lit_.Uniform("uTexture"),        lit_.Uniform("uHasTexture"),    lit_.Uniform("uShadowMap"),
          lit_.Uniform("uShadowStrength"), lit_.Uniform("uShadowTexel"),   lit_.Uniform("uToLight"),
          lit_.Uniform("uLightColor"),     lit_.Uniform("uAmbient"),       lit_.Uniform("uPattern")};
    depthModel_ = depth_.Uniform("uModel");
    depthViewProjection_ = depth_.Uniform("uViewProjection");
    // A one-texel white texture stands in where a material has none, so the shadow sampler
    // and the paint sampler never share a unit with nothing bound.
    white_ = GlObject::Make(GlObject::Kind::Texture);
    const unsigned char texel[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

bool ScenePass::IsTransparent(const FrameScene::MeshItem& item) {
    return item.material && item.material->color.a < 0.999f;
}

void ScenePass::DrawShadows(const FrameScene& scene, const CameraView& view, std::uint64_t frame, Counters& counters) {
    shadowsReady_ = false;
    if (!scene.shadows || scene.shadowStrength <= 0) return;
    shadowMap_.Fit(view.cameraToWorld, view.fieldOfView, view.aspect, view.nearPlane,
                   std::min(shadowDistance_, view.farPlane), scene.lightDirection);
    const std::array<Vec4, 6> planes = CameraView::PlanesOf(shadowMap_.lightViewProjection());
    shadowMap_.BeginCasters();
    depth_.Use();
    ShaderProgram::Set(depthViewProjection_, shadowMap_.lightViewProjection());
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    for (const FrameScene::MeshItem& item : scene.meshes) {
        if (!view.SeesLayer(item.layer) || IsTransparent(item)) continue;
        const MeshCache::GpuMesh* gpu = meshes_.Get(*item.mesh, frame);
        if (!gpu) continue;
        if (!CameraView::SphereInside(planes, Vec3(item.model * Vec4(gpu->centre, 1)), gpu->radius * MaxScale(item.model)))
            continue;
        ShaderProgram::Set(depthModel_, item.model);
        glBindVertexArray(gpu->vertexArray.id());
        glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++counters.drawCalls;
        ++counters.shadowCasters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowsReady_ = true;
}

void ScenePass::BeginLit(const FrameScene& scene, const CameraView& view) {
    lit_.Use();
    ShaderProgram::Set(u_.viewProjection, view.viewProjection);
    ShaderProgram::Set(u_.lightViewProjection, shadowMap_.lightViewProjection());
    ShaderProgram::Set(u_.normalOffset, shadowMap_.texelWorldSize() * 1.5f);
    ShaderProgram::Set(u_.shadowStrength, shadowsReady_ ? std::clamp(scene.shadowStrength, 0.0f, 1.0f) : 0.0f);
    ShaderProgram::Set(u_.shadowTexel, Vec2(1.0f / static_cast<float>(shadowMap_.size())));
    const Vec3 toLight = glm::length(scene.lightDirection) > 1e-6f ? -glm::normalize(scene.lightDirection) : Vec3(0, 1, 0);
    ShaderProgram::Set(u_.toLight, toLight);
    ShaderProgram::Set(u_.lightColor, scene.lightColor);
    ShaderProgram::Set(u_.ambient, std::clamp(scene.ambient, 0.0f, 1.0f));
    ShaderProgram::Set(u_.texture, 0);
    ShaderProgram::Set(u_.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.depthTexture());
    glActiveTexture(GL_TEXTURE0);
}

void ScenePass::DrawMesh(const FrameScene::MeshItem& item, const CameraView& view, std::uint64_t frame,
                         Counters& counters) {
    const MeshCache::GpuMesh* gpu = meshes_.Get(*item.mesh, frame);
    if (!gpu) return;
    if (!CameraView::SphereInside(view.planes, Vec3(item.model * Vec4(gpu->centre, 1)), gpu->radius * MaxScale(item.model)))
        return;
    const glm::mat3 linear(item.model);
    if (std::abs(glm::determinant(linear)) < 1e-12f) return;  // scaled to nothing
    const Material* m = item.material;
    const Color c = m ? m->color : Color::White();
    unsigned texture = m && m->texture ? textures_.Get(m->texture, frame) : 0;
    ShaderProgram::Set(u_.model, item.model);
    ShaderProgram::Set(u_.normalMatrix, glm::transpose(glm::inverse(linear)));
    ShaderProgram::Set(u_.color, Vec4(c.r, c.g, c.b, c.a));
    ShaderProgram::Set(u_.hasTexture, texture ? 1.0f : 0.0f);
    ShaderProgram::Set(u_.pattern, m ? PatternOf(*m) : Vec3(0, 1, 0));
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_.id());
    glBindVertexArray(gpu->vertexArray.id());
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++counters.drawCalls;
    ++counters.meshesDrawn;
}

}  // namespace engine::gl
