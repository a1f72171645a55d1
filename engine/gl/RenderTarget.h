#pragma once

namespace engine::gl {

// Where a frame is drawn: a framebuffer (0: the window's own) and its size in pixels.
struct RenderTarget {
    unsigned framebuffer = 0;
    int width = 0;
    int height = 0;
};

}  // namespace engine::gl
