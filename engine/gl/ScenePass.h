#pragma once
#include <cstdint>

#include "engine/gl/CameraView.h"
#include "engine/gl/FrameScene.h"
#include "engine/gl/GlObject.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/gl/ShadowMap.h"

namespace engine::gl {

class MeshCache;
class TextureCache;

// The lit meshes of a camera's view: the light's depth picture first (the casters the camera's
// mask lets through), then the meshes lit by the sun and the ambient share, shadowed where the
// depth picture says something stands in the light. The material's texture (paint) is drawn
// over its colour by its own alpha.
class ScenePass {
public:
    struct Counters {
        int drawCalls = 0;
        int meshesDrawn = 0;
        int shadowCasters = 0;
    };

    ScenePass(MeshCache& meshes, TextureCache& textures, int shadowMapSize, float shadowDistance);

    void DrawShadows(const FrameScene& scene, const CameraView& view, std::uint64_t frame, Counters& counters);
    // Sets up the lit program for the view; then DrawMesh for each mesh to draw.
    void BeginLit(const FrameScene& scene, const CameraView& view);
    void DrawMesh(const FrameScene::MeshItem& item, const CameraView& view, std::uint64_t frame, Counters& counters);

    static bool IsTransparent(const FrameScene::MeshItem& item);

private:
    MeshCache& meshes_;
    TextureCache& textures_;
    float shadowDistance_;
    ShadowMap shadowMap_;
    ShaderProgram lit_, depth_;
    GlObject white_;
    bool shadowsReady_ = false;
    struct {
        int model, normalMatrix, viewProjection, lightViewProjection, normalOffset, color, texture, hasTexture,
            shadowMap, shadowStrength, shadowTexel, toLight, lightColor, ambient, pattern;
    } u_{};
    int depthModel_ = -1, depthViewProjection_ = -1;
};

}  // namespace engine::gl
