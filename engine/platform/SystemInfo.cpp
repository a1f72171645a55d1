// The desktop's side: a context made by SDL (the window) or by EGL (off-screen), and /proc.
#include "engine/platform/SystemInfo.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

std::string SystemInfo::GraphicsDeviceName() {
    // Asking GL with no context current would fail in the loader: look for one first.
    const bool current = SDL_GL_GetCurrentContext() != nullptr || eglGetCurrentContext() != EGL_NO_CONTEXT;
    if (current)
        if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) return name;
    return "headless";
}

long long SystemInfo::ResidentBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return -1;
    long long pages = 0, resident = -1;
    const bool read = std::fscanf(file, "%lld %lld", &pages, &resident) == 2;
    std::fclose(file);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return read && resident >= 0 && pageSize > 0 ? resident * pageSize : -1;
}

}  // namespace engine
