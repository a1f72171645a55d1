#pragma once
#include <cstdint>
#include <vector>

#include "engine/gl/CameraView.h"
#include "engine/gl/FrameScene.h"
#include "engine/gl/GlObject.h"
#include "engine/gl/ShaderProgram.h"

namespace engine::gl {

class TextureCache;

// The unlit, blended things of a view: line renderers as ribbons that turn to face the camera,
// and particles as quads drawn in one instanced call per system: camera-facing round soft dots,
// or flat splats lying in each particle's own rotation, or the material's texture when it has
// one. Colours come from the line's gradient or
// the particle's own colour, times the material's colour.
class EffectPass {
public:
    explicit EffectPass(TextureCache& textures);

    // Both return the number of draw calls made.
    int DrawLine(const FrameScene::LineItem& item, const CameraView& view);
    int DrawParticles(const FrameScene::ParticleItem& item, const CameraView& view, std::uint64_t frame);

private:
    struct LineVertex {
        float position[3];
        float color[4];
    };
    struct ParticleInstance {
        float position[3];
        float size;
        float color[4];
        float rotation[4];  // x, y, z, w of a flat particle's turn
    };
    TextureCache& textures_;
    ShaderProgram line_, particle_;
    GlObject lineArray_, lineBuffer_, particleArray_, quadBuffer_, instanceBuffer_;
    std::vector<LineVertex> lineVertices_;
    std::vector<Vec3> points_;
    std::vector<ParticleInstance> instances_;
    int lineViewProjection_ = -1, lineTint_ = -1;
    int particleViewProjection_ = -1, particleRight_ = -1, particleUp_ = -1, particleTint_ = -1,
        particleHasTexture_ = -1, particleTexture_ = -1, particleFlat_ = -1;
};

}  // namespace engine::gl
