/*
 * Creates an OpenGL context without a window and gives it a framebuffer made of renderbuffers to
 * draw into. The constructor takes the process's shared display, creates the context, makes it
 * current and only then builds the framebuffer, because GL calls act on whichever context is
 * current. Resizing repeats the last two steps, and teardown borrows the context briefly before
 * destroying it. A failing EGL step or an incomplete framebuffer becomes a std::runtime_error that
 * names it.
 */
#include "engine/platform/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/gl/GlObject.h"

namespace engine {

namespace {

// eglGetError clears the error as it reads it, so this has to run straight after the failing call,
// before any other EGL call on the thread.
std::string EglFault(const char* step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string("off-screen GL: ") + step + " failed (EGL error " + code + ")";
}

// Mesa's surfaceless display, opened by the first context and kept for the life of the
// process. EGL has one display per platform, shared by every context in it; terminating it as
// the last context goes would unload the driver only to load it again for the next one, and
// would leave the driver's one-time allocations unreachable (reported as leaks).
EGLDisplay SurfacelessDisplay() {
    // If the lambda throws, the static stays uninitialised and the next call tries again. Threads
    // arriving during the first call wait for it to finish.
    static const EGLDisplay display = [] {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
            throw std::runtime_error("off-screen GL: EGL has no surfaceless platform (Mesa's EGL is needed)");
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) throw std::runtime_error(EglFault("eglGetPlatformDisplay(surfaceless)"));
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor)) throw std::runtime_error(EglFault("eglInitialize"));
        return d;
    }();
    return display;
}

}  // namespace

struct OffscreenContext::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    gl::GlObject framebuffer, color, depth;
    int width = 1, height = 1, samples = 1;

    // Needs this context current. Leaves the new framebuffer bound, so drawing can start at once.
    void MakeFramebuffer() {
        framebuffer = gl::GlObject::Make(gl::GlObject::Kind::Framebuffer);
        color = gl::GlObject::Make(gl::GlObject::Kind::Renderbuffer);
        depth = gl::GlObject::Make(gl::GlObject::Kind::Renderbuffer);
        GLint maxSamples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // A count of 0 asks for plain single-sampled storage. With a driver limit of 4, a request
        // for 8 gives 4 and a request for 1 gives 0. Colour and depth share n, since attachments
        // with differing sample counts make the framebuffer incomplete.
        const GLsizei n = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
        glBindRenderbuffer(GL_RENDERBUFFER, color.id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth.id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.id());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth.id());
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("off-screen GL: the " + std::to_string(width) + "x" + std::to_string(height) +
                                     " framebuffer is incomplete (status " + std::to_string(status) + ")");
        // The viewport does not follow the framebuffer's size by itself, so each rebuild sets it.
        glViewport(0, 0, width, height);
    }

    // Also runs when the constructor throws, as state_ is complete by then. Without a context
    // there is nothing to release.
    ~State() {
        if (context == EGL_NO_CONTEXT) return;
        // The framebuffer goes in its own context; whichever other context was current stays so.
        const EGLContext previous = eglGetCurrentContext();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        // Released here by hand because the members' own destructors run after this body, when the
        // context is already gone.
        framebuffer.Reset();
        color.Reset();
        depth.Reset();
        // If this context was the current one, or none was, the thread is left with none, so the
        // context is not current when it is destroyed.
        const bool restore = previous != EGL_NO_CONTEXT && previous != context;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, restore ? previous : EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
    }
};

OffscreenContext::OffscreenContext(int width, int height, int samples) : state_(std::make_unique<State>()) {
    State& s = *state_;
    // Out-of-range arguments are adjusted, not refused: 0 samples become 1, 64 become 16, and a
    // width of 0 becomes 1.
    s.samples = std::clamp(samples, 1, 16);
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.display = SurfacelessDisplay();
    // The bound API is per-thread state that starts as OpenGL ES, so without this call the context
    // would not be a desktop GL one.
    if (!eglBindAPI(EGL_OPENGL_API)) throw std::runtime_error(EglFault("eglBindAPI(OpenGL)"));
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(s.display, configAttributes, &config, 1, &count)) count = 0;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    // Without a config the context needs none (Mesa's configless contexts): it never draws to
    // a surface, only to its framebuffer.
    s.context = eglCreateContext(s.display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (s.context == EGL_NO_CONTEXT) throw std::runtime_error(EglFault("eglCreateContext(OpenGL 3.3 core)"));
    MakeCurrent();
    s.MakeFramebuffer();
}

OffscreenContext::~OffscreenContext() = default;

void OffscreenContext::MakeCurrent() const {
    if (!eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state_->context))
        throw std::runtime_error(EglFault("eglMakeCurrent"));
}

// Leaves this context current on the calling thread and keeps the sample count chosen at
// construction.
void OffscreenContext::Resize(int width, int height) {
    state_->width = std::max(width, 1);
    state_->height = std::max(height, 1);
    MakeCurrent();
    state_->MakeFramebuffer();
}

int OffscreenContext::width() const { return state_->width; }
int OffscreenContext::height() const { return state_->height; }
int OffscreenContext::samples() const { return state_->samples; }

// A snapshot of id and size: fetch it again after Resize, which builds a new framebuffer.
gl::RenderTarget OffscreenContext::target() const {
    return {state_->framebuffer.id(), state_->width, state_->height};
}

}  // namespace engine
