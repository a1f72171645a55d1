/*
 * Creates, moves and deletes OpenGL names, with kind_ choosing the matching GL call. An id of 0
 * means nothing is owned, which is how moved-from and reset objects are marked.
 */
#include "engine/gl/GlObject.h"

#include <epoxy/gl.h>

namespace engine::gl {

GlObject GlObject::Make(Kind kind) {
    GLuint id = 0;
    switch (kind) {
        case Kind::Buffer: glGenBuffers(1, &id); break;
        case Kind::VertexArray: glGenVertexArrays(1, &id); break;
        case Kind::Texture: glGenTextures(1, &id); break;
        case Kind::Framebuffer: glGenFramebuffers(1, &id); break;
        case Kind::Renderbuffer: glGenRenderbuffers(1, &id); break;
        case Kind::Shader:
        case Kind::Program: break;  // made by glCreateShader / glCreateProgram and adopted
    }
    return GlObject(kind, id);
}

GlObject& GlObject::operator=(GlObject&& other) noexcept {
    if (this != &other) {
        // The old name is deleted while kind_ still describes it; taking the other's kind first
        // could pick the wrong delete call.
        Reset();
        kind_ = other.kind_;
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void GlObject::Reset() {
    if (!id_) return;
    const GLuint id = id_;
    // Cleared before the delete, so a second Reset, or the destructor after one, does nothing.
    id_ = 0;
    switch (kind_) {
        case Kind::Buffer: glDeleteBuffers(1, &id); break;
        case Kind::VertexArray: glDeleteVertexArrays(1, &id); break;
        case Kind::Texture: glDeleteTextures(1, &id); break;
        case Kind::Framebuffer: glDeleteFramebuffers(1, &id); break;
        case Kind::Renderbuffer: glDeleteRenderbuffers(1, &id); break;
        case Kind::Shader: glDeleteShader(id); break;
        case Kind::Program: glDeleteProgram(id); break;
    }
}

}  // namespace engine::gl
