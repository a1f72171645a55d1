#include "engine/gl/OutlinePass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/gl/MeshCache.h"

namespace engine::gl {

namespace {

// The shell: each point pushed out along its world normal by the ring's width there, which is
// uWidth metres held between uPixelWidths.x and .y pixels at the point's distance (clip w).
constexpr const char* kOutlineVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform float uWidth;
uniform vec2 uPixelWidths;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    float depth = max((uViewProjection * world).w, 0.0);
    float width = clamp(uWidth, uPixelWidths.x * depth, uPixelWidths.y * depth);
    world.xyz += n * width;
    vNormal = n;
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// Only the side of the shell that faces away from the eye: the side facing it would cover the
// mesh.
constexpr const char* kOutlineFragment = R"(in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uEye;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    if (dot(vNormal, uEye - vWorld) > 0.0) discard;
    fragColor = vec4(uColor.rgb, 1.0);
}
)";

float LargestScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

OutlinePass::OutlinePass(MeshCache& meshes)
    : meshes_(meshes), program_("outline", kOutlineVertex, kOutlineFragment) {
    model_ = program_.Uniform("uModel");
    normalMatrix_ = program_.Uniform("uNormalMatrix");
    viewProjection_ = program_.Uniform("uViewProjection");
    eye_ = program_.Uniform("uEye");
    color_ = program_.Uniform("uColor");
    width_ = program_.Uniform("uWidth");
    pixelWidths_ = program_.Uniform("uPixelWidths");
}

bool OutlinePass::IsOutlined(const FrameScene::MeshItem& item) {
    const Material* m = item.material;
    return m && m->outline.a > 0 && m->color.a >= 0.999f;
}

int OutlinePass::Draw(const FrameScene& scene, const CameraView& view, int targetHeight, std::uint64_t frame) {
    int draws = 0;
    // Metres per pixel at unit distance: the height the view spans there over its pixels.
    const float pixelMetres = 2.0f / (std::max(view.projection[1][1], 1e-6f) * static_cast<float>(std::max(targetHeight, 1)));
    const float screen = static_cast<float>(targetHeight) / kReferenceHeight;
    // Never under a pixel and a half, however small the target: thinner, the ring breaks up.
    const Vec2 pixelWidths(std::max(kMinPixels * screen, 1.5f) * pixelMetres, std::max(kMaxPixels * screen, 2.0f) * pixelMetres);
    for (const FrameScene::MeshItem& item : scene.meshes) {
        if (!IsOutlined(item) || !view.SeesLayer(item.layer)) continue;
        const MeshCache::GpuMesh* gpu = meshes_.Get(*item.mesh, frame);
        if (!gpu) continue;
        const glm::mat3 linear(item.model);
        if (std::abs(glm::determinant(linear)) < 1e-12f) continue;
        const Vec3 centre(item.model * Vec4(gpu->centre, 1));
        const float reach = gpu->radius * LargestScale(item.model) + kWidth * 4;
        if (!CameraView::SphereInside(view.planes, centre, reach)) continue;
        if (draws == 0) {
            program_.Use();
            ShaderProgram::Set(viewProjection_, view.viewProjection);
            ShaderProgram::Set(eye_, view.eye);
            ShaderProgram::Set(width_, kWidth);
            ShaderProgram::Set(pixelWidths_, pixelWidths);
        }
        const Color& c = item.material->outline;
        ShaderProgram::Set(model_, item.model);
        ShaderProgram::Set(normalMatrix_, glm::transpose(glm::inverse(linear)));
        ShaderProgram::Set(color_, Vec4(c.r, c.g, c.b, 1));
        glBindVertexArray(gpu->vertexArray.id());
        glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++draws;
    }
    return draws;
}

}  // namespace engine::gl
