#pragma once
#include <memory>

#include "engine/gl/RenderTarget.h"

namespace engine {

// An OpenGL 3.3 core context with no display (EGL on Mesa's surfaceless platform) and a
// framebuffer of a given size to draw into: screenshots, tests and CI, where there is no
// window and often only the software driver. The context is current on the constructing
// thread from construction on.
class OffscreenContext {
public:
    // Throws std::runtime_error saying which step failed (no EGL, no surfaceless platform,
    // no GL 3.3 core, an incomplete framebuffer). With `samples` above 1 the framebuffer is
    // multisampled (smooth edges for screenshots, at a cost in drawing time); the renderer's
    // ReadPixels resolves it.
    OffscreenContext(int width, int height, int samples = 1);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void MakeCurrent() const;
    // A new size for the framebuffer (its contents are lost); sizes below 1 count as 1.
    void Resize(int width, int height);
    int width() const;
    int height() const;
    int samples() const;
    gl::RenderTarget target() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
