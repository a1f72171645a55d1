#include "engine/gl/ScenePass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/gl/MeshCache.h"
#include "engine/gl/TextureCache.h"

namespace engine::gl {

namespace {

// The light's share for a face is worked out at its corners (the directional light's N.L is
// the same all over a flat face), and the shadow map's coordinates are finished there too (its
// projection is orthographic, so they are linear across the face): the fragment shader is left
// with one shadow lookup, the checker and the paint.
constexpr const char* kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
uniform vec3 uPattern;  // the checker's darkening, its squares per metre, the sides' darkening
uniform vec3 uToLight;
out vec4 vShadow;   // the surface's place in the shadow map and its depth there; how much it faces the light
out vec4 vSurface;  // the checker's plane in squares; the paint's texture coordinates
out float vSide;    // the face's share of light left by the side shade
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(aNormalMatrix * aNormal);
    // Squares on the plane the face mostly lies in, fixed in the world, so they stream past.
    vec3 a = abs(n);
    vec2 q = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
    vSurface = vec4(q * uPattern.y, aUv);
    vSide = 1.0 - uPattern.z * (1.0 - smoothstep(0.5, 0.8, a.y));
    // Looked up a little off the surface, so a surface does not shadow itself.
    vec4 s = uLightViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0);
    vShadow = vec4(s.xyz / s.w * 0.5 + 0.5, max(dot(n, uToLight), 0.0));
    gl_Position = uViewProjection * world;
}
)";

// Compiled twice: with PAINT for the meshes that carry a texture, without for the rest, so
// those never pay for a lookup they would throw away.
constexpr const char* kLitFragment = R"(in vec4 vShadow;
in vec4 vSurface;
in float vSide;
uniform vec4 uColor;
uniform vec3 uPattern;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 fragColor;
float Lit() {
    vec3 p = vShadow.xyz;
    // One filtered tap, a 2 x 2 comparison blended by where the point falls between the texels:
    // an edge softened over a texel, at a quarter of the cost of four such taps (the lookup is
    // most of a lit pixel's cost on a processor).
    float lit = texture(uShadowMap, vec3(p.xy, p.z - 0.0005));
    // Beyond the map's far side nothing is known to stand in the light.
    lit = p.z >= 1.0 ? 1.0 : lit;
#ifdef GL_ES
    // WebGL has no border colour: outside the map nothing casts, said here instead.
    if (any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0)))) lit = 1.0;
#endif
    return lit;
}
void main() {
    // Colours need no more than medium precision (cheaper on a phone's GPU; the desktop's GLSL
    // takes the word and ignores it); places and depths keep the default high one.
    mediump vec3 albedo = uColor.rgb;
    vec2 square = floor(vSurface.xy);
    albedo *= (1.0 - uPattern.x * mod(square.x + square.y, 2.0)) * vSide;
#ifdef PAINT
    mediump vec4 paint = texture(uTexture, vSurface.zw);
    albedo = mix(albedo, paint.rgb, paint.a);
#endif
    mediump float shadow = mix(1.0, Lit(), uShadowStrength);
    mediump vec3 light = vec3(uAmbient) + (1.0 - uAmbient) * vShadow.w * shadow * uLightColor;
    fragColor = vec4(albedo * light, uColor.a);
}
)";

// The same products in the same order as the lit program's, so a depth drawn first is the depth
// the lit pass meets again.
constexpr const char* kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProjection;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
}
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

// Where the per-instance matrices of both programs are read from.
constexpr GLuint kModelAttribute = 3;   // four columns
constexpr GLuint kNormalAttribute = 7;  // three columns

// The world box around a local box placed by `model`.
void WorldBox(const Mat4& model, const Vec3& lo, const Vec3& hi, Vec3& outLo, Vec3& outHi) {
    const Vec3 centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1));
    const Vec3 half = (hi - lo) * 0.5f;
    Vec3 reach(0);
    for (int c = 0; c < 3; ++c) reach += glm::abs(Vec3(model[c])) * half[c];
    outLo = centre - reach;
    outHi = centre + reach;
}

// The eight corners of a box or of a view volume, and its twelve edges as pairs of corners:
// corner i has bit 0 for x, bit 1 for y and bit 2 for z (near or far).
constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                               {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

bool InsideAll(const std::array<Vec4, 6>& planes, const Vec3& p) {
    for (const Vec4& plane : planes)
        if (glm::dot(Vec3(plane), p) + plane.w < -1e-3f) return false;
    return true;
}

// Where each edge of `corners` crosses a plane of `planes`, kept when inside both volumes.
void EdgeCrossings(const std::array<Vec3, 8>& corners, const std::array<Vec4, 6>& planes,
                   const std::array<Vec4, 6>& ownPlanes, std::vector<Vec3>& out) {
    for (const auto& edge : kEdges) {
        const Vec3 a = corners[static_cast<std::size_t>(edge[0])], b = corners[static_cast<std::size_t>(edge[1])];
        for (const Vec4& plane : planes) {
            const float da = glm::dot(Vec3(plane), a) + plane.w, db = glm::dot(Vec3(plane), b) + plane.w;
            if ((da < 0) == (db < 0)) continue;
            const Vec3 p = a + (b - a) * (da / (da - db));
            if (InsideAll(planes, p) && InsideAll(ownPlanes, p)) out.push_back(p);
        }
    }
}

// How far along the view the sphere around its slice from the near plane to `distance` reaches.
float ShadowReach(const CameraView& view, float distance) {
    const float tanY = std::tan(glm::radians(view.fieldOfView) * 0.5f), tanX = tanY * view.aspect;
    const float n = std::max(view.nearPlane, 0.01f), f = std::max(distance, n + 0.1f), mid = (n + f) * 0.5f;
    const float radius = std::max(glm::length(Vec3(tanX * f, tanY * f, f - mid)), glm::length(Vec3(tanX * n, tanY * n, n - mid)));
    return mid + radius;
}

}  // namespace

void ScenePass::CoveredRegion(const CameraView& view, float distance, const Vec3& lo, const Vec3& hi,
                              std::vector<Vec3>& out) {
    out.clear();
    const float n = view.nearPlane, f = std::max(distance, n * 1.01f);
    const float tanY = std::tan(glm::radians(view.fieldOfView) * 0.5f), tanX = tanY * view.aspect;
    std::array<Vec3, 8> slice{}, box{};
    for (int i = 0; i < 8; ++i) {
        const float z = (i & 4) ? f : n;
        const Vec3 local((i & 1) ? tanX * z : -tanX * z, (i & 2) ? tanY * z : -tanY * z, z);
        slice[static_cast<std::size_t>(i)] = Vec3(view.cameraToWorld * Vec4(local, 1));
        box[static_cast<std::size_t>(i)] = Vec3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    }
    const Mat4 sliceProjection = glm::perspectiveLH_NO(glm::radians(view.fieldOfView), view.aspect, n, f);
    const std::array<Vec4, 6> slicePlanes = CameraView::PlanesOf(sliceProjection * view.view);
    const std::array<Vec4, 6> boxPlanes{Vec4(1, 0, 0, -lo.x), Vec4(-1, 0, 0, hi.x), Vec4(0, 1, 0, -lo.y),
                                        Vec4(0, -1, 0, hi.y), Vec4(0, 0, 1, -lo.z), Vec4(0, 0, -1, hi.z)};
    // The corners of the two volumes' intersection: each one's corners inside the other, and
    // where each one's edges pass through the other's sides.
    for (const Vec3& p : slice)
        if (InsideAll(boxPlanes, p)) out.push_back(p);
    for (const Vec3& p : box)
        if (InsideAll(slicePlanes, p)) out.push_back(p);
    EdgeCrossings(slice, boxPlanes, slicePlanes, out);
    EdgeCrossings(box, slicePlanes, boxPlanes, out);
}

ScenePass::ScenePass(MeshCache& meshes, TextureCache& textures, int shadowMapSize, float shadowDistance)
    : meshes_(meshes),
      textures_(textures),
      shadowDistance_(shadowDistance),
      shadowMap_(shadowMapSize),
      lit_("lit mesh", kLitVertex, kLitFragment),
      painted_("lit painted mesh", kLitVertex, std::string("#define PAINT\n") + kLitFragment),
      depth_("shadow depth", kDepthVertex, kDepthFragment) {
    litUniforms_ = UniformsOf(lit_);
    paintedUniforms_ = UniformsOf(painted_);
    depthViewProjection_ = depth_.Uniform("uViewProjection");
    shadowInstances_ = GlObject::Make(GlObject::Kind::Buffer);
    litInstances_ = GlObject::Make(GlObject::Kind::Buffer);
    // A one-texel white texture stands in where a material has none, so the shadow sampler
    // and the paint sampler never share a unit with nothing bound.
    white_ = GlObject::Make(GlObject::Kind::Texture);
    const unsigned char texel[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

ScenePass::LitUniforms ScenePass::UniformsOf(const ShaderProgram& p) {
    return {p.Uniform("uViewProjection"), p.Uniform("uLightViewProjection"), p.Uniform("uNormalOffset"),
            p.Uniform("uColor"),          p.Uniform("uTexture"),             p.Uniform("uShadowMap"),
            p.Uniform("uShadowStrength"), p.Uniform("uToLight"),             p.Uniform("uLightColor"),
            p.Uniform("uAmbient"),        p.Uniform("uPattern")};
}

bool ScenePass::IsTransparent(const FrameScene::MeshItem& item) {
    return item.material && item.material->color.a < 0.999f;
}

ScenePass::Instance ScenePass::InstanceOf(const Mat4& model) {
    Instance in{};
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) in.model[c * 4 + r] = model[c][r];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) in.normal[c * 3 + r] = normal[c][r];
    return in;
}

void ScenePass::Upload(unsigned buffer, const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
}

void ScenePass::DrawInstances(const MeshCache::GpuMesh& gpu, unsigned buffer, std::size_t first, int count) {
    glBindVertexArray(gpu.vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kModelAttribute + c);
        glVertexAttribPointer(kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
        glVertexAttribDivisor(kModelAttribute + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(kNormalAttribute + c);
        glVertexAttribPointer(kNormalAttribute + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 3 * sizeof(float)));
        glVertexAttribDivisor(kNormalAttribute + c, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, count);
}

void ScenePass::DrawShadows(const FrameScene& scene, const CameraView& view, std::uint64_t frame, Counters& counters) {
    shadowsReady_ = false;
    if (!scene.shadows || scene.shadowStrength <= 0) return;
    // What takes shadows: the opaque meshes the camera sees within the shadows' distance. The
    // map covers their box where the camera's view passes through it.
    // As far as the sphere around the slice of the view within the shadows' distance reaches
    // along the view (what the shadows have always covered).
    const float distance = std::min(ShadowReach(view, shadowDistance_), view.farPlane);
    const Mat4 sliceProjection = glm::perspectiveLH_NO(glm::radians(view.fieldOfView), view.aspect, view.nearPlane,
                                                       std::max(distance, view.nearPlane * 1.01f));
    const std::array<Vec4, 6> slicePlanes = CameraView::PlanesOf(sliceProjection * view.view);
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    bool any = false;
    for (const FrameScene::MeshItem& item : scene.meshes) {
        if (!view.SeesLayer(item.layer) || IsTransparent(item)) continue;
        const MeshCache::GpuMesh* gpu = meshes_.Get(*item.mesh, frame);
        if (!gpu ||
            !CameraView::SphereInside(slicePlanes, Vec3(item.model * Vec4(gpu->centre, 1)), gpu->radius * MaxScale(item.model)))
            continue;
        Vec3 a, b;
        WorldBox(item.model, gpu->lo, gpu->hi, a, b);
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
        any = true;
    }
    if (!any) return;
    CoveredRegion(view, distance, lo, hi, covered_);
    if (covered_.empty()) return;
    shadowMap_.Fit(covered_, scene.lightDirection, view.forward);
    const std::array<Vec4, 6> planes = CameraView::PlanesOf(shadowMap_.lightViewProjection());

    // The casters inside the light's view, those of one mesh in one draw.
    casters_.clear();
    for (const FrameScene::MeshItem& item : scene.meshes) {
        if (!view.SeesLayer(item.layer) || IsTransparent(item)) continue;
        const MeshCache::GpuMesh* gpu = meshes_.Get(*item.mesh, frame);
        if (!gpu) continue;
        if (!CameraView::SphereInside(planes, Vec3(item.model * Vec4(gpu->centre, 1)), gpu->radius * MaxScale(item.model)))
            continue;
        casters_.push_back({gpu, 0, Vec4(0), Vec3(0), 0, &item.model});
    }
    std::stable_sort(casters_.begin(), casters_.end(), [](const Drawn& a, const Drawn& b) { return a.gpu < b.gpu; });
    instances_.clear();
    for (const Drawn& d : casters_) instances_.push_back(InstanceOf(*d.model));
    Upload(shadowInstances_.id(), instances_);

    shadowMap_.BeginCasters();
    depth_.Use();
    ShaderProgram::Set(depthViewProjection_, shadowMap_.lightViewProjection());
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    for (std::size_t first = 0; first < casters_.size();) {
        std::size_t end = first + 1;
        while (end < casters_.size() && casters_[end].gpu == casters_[first].gpu) ++end;
        DrawInstances(*casters_[first].gpu, shadowInstances_.id(), first, static_cast<int>(end - first));
        ++counters.drawCalls;
        first = end;
    }
    counters.shadowCasters += static_cast<int>(casters_.size());
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    shadowsReady_ = true;
}

void ScenePass::BeginLit(const FrameScene& scene, const CameraView& view) {
    const Vec3 toLight = glm::length(scene.lightDirection) > 1e-6f ? -glm::normalize(scene.lightDirection) : Vec3(0, 1, 0);
    for (const bool painted : {true, false}) {
        const LitUniforms& u = painted ? paintedUniforms_ : litUniforms_;
        (painted ? painted_ : lit_).Use();
        ShaderProgram::Set(u.viewProjection, view.viewProjection);
        ShaderProgram::Set(u.lightViewProjection, shadowMap_.lightViewProjection());
        ShaderProgram::Set(u.normalOffset, shadowMap_.texelWorldSize() * 1.5f);
        ShaderProgram::Set(u.shadowStrength, shadowsReady_ ? std::clamp(scene.shadowStrength, 0.0f, 1.0f) : 0.0f);
        ShaderProgram::Set(u.toLight, toLight);
        ShaderProgram::Set(u.lightColor, scene.lightColor);
        ShaderProgram::Set(u.ambient, std::clamp(scene.ambient, 0.0f, 1.0f));
        ShaderProgram::Set(u.texture, 0);
        ShaderProgram::Set(u.shadowMap, 1);
    }
    paintedInUse_ = false;  // the plain program was the last one used above
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.depthTexture());
    glActiveTexture(GL_TEXTURE0);
}

bool ScenePass::Prepare(const FrameScene::MeshItem& item, const CameraView& view, std::uint64_t frame, Drawn& out) {
    const MeshCache::GpuMesh* gpu = meshes_.Get(*item.mesh, frame);
    if (!gpu) return false;
    if (!CameraView::SphereInside(view.planes, Vec3(item.model * Vec4(gpu->centre, 1)), gpu->radius * MaxScale(item.model)))
        return false;
    if (std::abs(glm::determinant(glm::mat3(item.model))) < 1e-12f) return false;  // scaled to nothing
    const Material* m = item.material;
    const Color c = m ? m->color : Color::White();
    out = {gpu, m && m->texture ? textures_.Get(m->texture, frame) : 0, Vec4(c.r, c.g, c.b, c.a),
           m ? PatternOf(*m) : Vec3(0, 1, 0), 0, &item.model};
    return true;
}

void ScenePass::SetLook(const Drawn& d) {
    const bool painted = d.texture != 0;
    if (painted != paintedInUse_) (painted ? painted_ : lit_).Use();
    paintedInUse_ = painted;
    const LitUniforms& u = painted ? paintedUniforms_ : litUniforms_;
    ShaderProgram::Set(u.color, d.color);
    ShaderProgram::Set(u.pattern, d.pattern);
    glBindTexture(GL_TEXTURE_2D, painted ? d.texture : white_.id());
}

void ScenePass::DrawOpaque(const FrameScene& scene, std::span<const std::size_t> items, const CameraView& view,
                           std::uint64_t frame, Counters& counters) {
    // The meshes that show, nearest first; then those of one mesh and one look side by side
    // (still nearest first among them), each such run one draw; the runs in the order of
    // their nearest member.
    visible_.clear();
    for (const std::size_t i : items) {
        Drawn d;
        if (!Prepare(scene.meshes[i], view, frame, d)) continue;
        d.rank = static_cast<int>(visible_.size());
        visible_.push_back(d);
    }
    const auto sameLook = [](const Drawn& a, const Drawn& b) {
        return a.gpu == b.gpu && a.texture == b.texture && a.color == b.color && a.pattern == b.pattern;
    };
    std::stable_sort(visible_.begin(), visible_.end(), [](const Drawn& a, const Drawn& b) {
        if (a.gpu != b.gpu) return a.gpu < b.gpu;
        if (a.texture != b.texture) return a.texture < b.texture;
        for (int k = 0; k < 4; ++k)
            if (a.color[k] != b.color[k]) return a.color[k] < b.color[k];
        for (int k = 0; k < 3; ++k)
            if (a.pattern[k] != b.pattern[k]) return a.pattern[k] < b.pattern[k];
        return false;
    });
    runs_.clear();
    for (std::size_t first = 0; first < visible_.size();) {
        std::size_t end = first + 1;
        while (end < visible_.size() && sameLook(visible_[end], visible_[first])) ++end;
        runs_.push_back({visible_[first].rank, first, end});
        first = end;
    }
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
    instances_.clear();
    for (const Drawn& d : visible_) instances_.push_back(InstanceOf(*d.model));
    Upload(litInstances_.id(), instances_);

    BeginLit(scene, view);
    for (const Run& run : runs_) {
        SetLook(visible_[run.first]);
        DrawInstances(*visible_[run.first].gpu, litInstances_.id(), run.first, static_cast<int>(run.end - run.first));
        ++counters.drawCalls;
    }
    counters.meshesDrawn += static_cast<int>(visible_.size());
    glBindVertexArray(0);
}

void ScenePass::DrawMesh(const FrameScene::MeshItem& item, const CameraView& view, std::uint64_t frame,
                         Counters& counters) {
    Drawn d;
    if (!Prepare(item, view, frame, d)) return;
    SetLook(d);
    // One instance: its matrices as the attributes' constant values.
    const Instance in = InstanceOf(item.model);
    glBindVertexArray(d.gpu->vertexArray.id());
    for (GLuint c = 0; c < 4; ++c) {
        glDisableVertexAttribArray(kModelAttribute + c);
        glVertexAttrib4fv(kModelAttribute + c, in.model + c * 4);
    }
    for (GLuint c = 0; c < 3; ++c) {
        glDisableVertexAttribArray(kNormalAttribute + c);
        glVertexAttrib3fv(kNormalAttribute + c, in.normal + c * 3);
    }
    glDrawElements(GL_TRIANGLES, d.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++counters.drawCalls;
    ++counters.meshesDrawn;
}

const Mat4& ScenePass::lightViewProjection() const { return shadowMap_.lightViewProjection(); }

}  // namespace engine::gl
