#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/gl/CameraView.h"
#include "engine/gl/FrameScene.h"
#include "engine/gl/GlObject.h"
#include "engine/gl/MeshCache.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/gl/ShadowMap.h"

namespace engine::gl {

class TextureCache;

// The lit meshes of a camera's view: the light's depth picture first (the casters the camera's
// mask lets through), then the meshes lit by the sun and the ambient share, shadowed where the
// depth picture says something stands in the light. The material's texture (paint) is drawn
// over its colour by its own alpha. Meshes of one shape drawn alike go in one instanced draw.
class ScenePass {
public:
    struct Counters {
        int drawCalls = 0;
        int meshesDrawn = 0;
        int shadowCasters = 0;
    };

    ScenePass(MeshCache& meshes, TextureCache& textures, int shadowMapSize, float shadowDistance);

    // The light's depth picture, fitted to what the camera sees of the scene's opaque meshes
    // within the shadows' distance; no shadows when it sees none.
    void DrawShadows(const FrameScene& scene, const CameraView& view, std::uint64_t frame, Counters& counters);
    // The opaque meshes `items` (indices into scene.meshes, nearest first), lit: those of one
    // mesh, colour and texture in one draw, the draws in the order of their nearest mesh.
    void DrawOpaque(const FrameScene& scene, std::span<const std::size_t> items, const CameraView& view,
                    std::uint64_t frame, Counters& counters);
    // Sets up the lit program for the view; then DrawMesh for each mesh to draw on its own.
    void BeginLit(const FrameScene& scene, const CameraView& view);
    void DrawMesh(const FrameScene::MeshItem& item, const CameraView& view, std::uint64_t frame, Counters& counters);

    static bool IsTransparent(const FrameScene::MeshItem& item);
    // The light's view of the last shadow pass (clip space: what it covers is inside -1..1).
    const Mat4& lightViewProjection() const;
    // The corners of the part of a box (`lo`..`hi`, world) inside the camera's view up to
    // `distance`; empty when they do not meet.
    static void CoveredRegion(const CameraView& view, float distance, const Vec3& lo, const Vec3& hi,
                              std::vector<Vec3>& out);

private:
    struct Instance {
        float model[16];
        float normal[9];  // the normal matrix
    };
    struct Drawn {
        const MeshCache::GpuMesh* gpu;
        unsigned texture;
        Vec4 color;
        Vec3 pattern;  // the lit shader's uPattern
        int rank;  // place in the nearest-first order
        const Mat4* model;
    };
    struct Run {
        int nearest;
        std::size_t first, end;
    };
    static Instance InstanceOf(const Mat4& model);
    static void Upload(unsigned buffer, const std::vector<Instance>& instances);
    static void DrawInstances(const MeshCache::GpuMesh& gpu, unsigned buffer, std::size_t first, int count);
    bool Prepare(const FrameScene::MeshItem& item, const CameraView& view, std::uint64_t frame, Drawn& out);
    void SetLook(const Drawn& d);

    MeshCache& meshes_;
    TextureCache& textures_;
    float shadowDistance_;
    ShadowMap shadowMap_;
    ShaderProgram lit_, painted_, depth_;  // the lit program without and with the paint lookup
    GlObject white_, shadowInstances_, litInstances_;
    bool shadowsReady_ = false;
    struct LitUniforms {
        int viewProjection, lightViewProjection, normalOffset, color, texture, shadowMap, shadowStrength, toLight,
            lightColor, ambient, pattern;
    };
    static LitUniforms UniformsOf(const ShaderProgram& program);
    LitUniforms litUniforms_{}, paintedUniforms_{};
    bool paintedInUse_ = false;  // which of the two lit programs is in use
    int depthViewProjection_ = -1;
    // Kept from frame to frame so that drawing does not allocate.
    std::vector<Vec3> covered_;
    std::vector<Drawn> casters_, visible_;
    std::vector<Run> runs_;
    std::vector<Instance> instances_;
};

}  // namespace engine::gl
