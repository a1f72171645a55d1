#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class Canvas;
class LineRenderer;
class Material;
class Mesh;
class ParticleSystem;
}  // namespace engine

namespace engine::gl {

// What one frame draws, gathered from the world in one walk over its active objects before
// anything is drawn (the same for every camera; each camera picks by its culling mask).
struct FrameScene {
    struct MeshItem {
        const std::shared_ptr<const Mesh>* mesh;
        Mat4 model;
        const Material* material;  // none: plain white
        int layer;
        int sortRank, sortOrder;
    };
    struct LineItem {
        const LineRenderer* line;
        int layer, sortRank, sortOrder;
    };
    struct ParticleItem {
        const ParticleSystem* system;
        int layer, sortRank, sortOrder;
    };
    struct CanvasItem {
        const Canvas* canvas;
        int layer;
    };

    std::vector<MeshItem> meshes;
    std::vector<LineItem> lines;
    std::vector<ParticleItem> particles;
    std::vector<CanvasItem> worldCanvases;
    std::vector<const Camera*> cameras;  // in rising depth

    // The sun, from the scene's DirectionalLight or the renderer's default.
    Vec3 lightDirection{0, -1, 0};  // the way the light travels
    Vec3 lightColor{1};             // colour times intensity
    float ambient = 0.45f;
    float shadowStrength = 1;
    bool shadows = true;

    void Clear() {
        meshes.clear();
        lines.clear();
        particles.clear();
        worldCanvases.clear();
        cameras.clear();
    }
};

}  // namespace engine::gl
