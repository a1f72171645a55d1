// The browser's side: the page's WebGL context and the wasm memory.
#include <GLES3/gl3.h>
#include <emscripten/heap.h>
#include <emscripten/html5_webgl.h>

#include "engine/platform/SystemInfo.h"

namespace engine {

std::string SystemInfo::GraphicsDeviceName() {
    if (emscripten_webgl_get_current_context() != 0)
        if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) return name;
    return "headless";
}

long long SystemInfo::ResidentBytes() { return static_cast<long long>(emscripten_get_heap_size()); }

}  // namespace engine
