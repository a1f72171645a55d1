#pragma once
#include <cstdint>

#include "engine/gl/GlObject.h"
#include "engine/gl/RenderTarget.h"
#include "engine/gl/ShaderProgram.h"

namespace engine {
class World;
}

namespace engine::gl {

// Draws what the world's immediate-mode GUI pass built in its last frame (the developer's
// buttons and read-outs) over everything else in the target, stretched from the GUI's screen
// pixels to the target's. Like the rest of the renderer it only reads the world. Needs the GL
// context it was made in to be current whenever it draws and when it goes.
class GuiPass {
public:
    GuiPass();

    // Returns the draw calls made: none when the world has no GUI pass or its last frame drew
    // nothing. The GL state it changes (blending, scissor, depth test, culling) is put back.
    int Draw(const World& world, const RenderTarget& target);

private:
    void UploadFont(const unsigned char* pixels, int width, int height);

    ShaderProgram program_;
    GlObject array_, vertices_, indices_, font_;
    std::uint64_t fontSerial_ = 0;  // the GUI font the texture holds
    int matrix_ = -1, texture_ = -1;
};

}  // namespace engine::gl
