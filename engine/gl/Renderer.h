#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ImageBuffer.h"
#include "engine/gl/RenderTarget.h"

namespace engine {
class World;
}

namespace engine::gl {

// The game's one font (Debian's fonts-dejavu-core).
inline std::filesystem::path RendererFontFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

struct RendererOptions {
    std::filesystem::path fontFile = RendererFontFile();
    int shadowMapSize = 1024;  // texels on a side
    float shadowDistance = 35;  // metres from the camera that shadows reach
    // Renderers' sorting layers, back to front. A name not listed draws as "Default" (and is
    // reported once).
    std::vector<std::string> sortingLayers{"Default"};
    // The share of the target's width and height the 3D scene is drawn at, from 0.25 to 1 (slow
    // devices); the screen's UI is drawn at the target's full size over the scene scaled up.
    float renderScale = 1;
};

// Draws a world with OpenGL 3.3 core: every enabled camera in rising depth (the first clears to
// its background colour), each with its culling mask and field of view over the target's
// shape; the sun's shadow map, the lit meshes, then the blended things (see-through meshes,
// lines, particles) by sorting layer, order in layer and distance; world canvases; then the
// screen canvases and the caption over it all. What moves in fixed steps is drawn between its
// poses of the last two steps (DrawnPoses, DrawnCamera), so motion is smooth at any frame rate.
// Below a render scale of 1 the cameras draw into a smaller picture that is stretched over the
// target before the screen's UI, which keeps the target's every pixel.
//
// It only reads the world: nothing it does changes what a headless run of the same frames
// would do. Needs a current GL 3.3 core context (a GameWindow's or an OffscreenContext's) for
// its whole life; the constructor throws std::runtime_error when something cannot be set up
// (the font, a shader).
class Renderer {
public:
    struct Stats {
        int sceneWidth = 0, sceneHeight = 0;  // the pixels the 3D scene was drawn in
        int cameras = 0;
        int drawCalls = 0;
        int meshesDrawn = 0;
        int shadowCasters = 0;
        int lines = 0;
        int particleSystems = 0;
        int uiQuads = 0;
        std::uint64_t texelsUploaded = 0;  // of engine textures (ink canvases), this frame
    };

    explicit Renderer(RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Draw(World& world, const RenderTarget& target);
    // The render scale of the next frames (see RendererOptions), brought into 0.25 to 1.
    void SetRenderScale(float scale);
    float renderScale() const;
    static constexpr float kSmallestRenderScale = 0.25f;
    // A line drawn large in the middle over a veil, after everything ("Paused"); empty: none.
    void SetCaption(std::string caption);
    const std::string& caption() const;

    // The last frame drawn, as a picture (row 0 at the top, opaque). Empty before any Draw.
    ImageBuffer ReadPixels() const;

    const Stats& stats() const;
    // The GL driver's name of the device (GL_RENDERER), for the developer's overlay.
    const std::string& deviceName() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine::gl
