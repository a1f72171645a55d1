#pragma once

namespace engine::gl {

// One OpenGL object name (buffer, vertex array, texture, framebuffer, renderbuffer, shader or
// program), deleted with the right call when it goes. Move-only. The context it was made in
// must be current when it is destroyed.
class GlObject {
public:
    enum class Kind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Shader, Program };

    GlObject() = default;
    // Generates a new name of the kind (shaders and programs are made by their own calls and
    // handed in with Adopt).
    static GlObject Make(Kind kind);
    static GlObject Adopt(Kind kind, unsigned id) { return GlObject(kind, id); }
    ~GlObject() { Reset(); }
    GlObject(GlObject&& other) noexcept : kind_(other.kind_), id_(other.id_) { other.id_ = 0; }
    GlObject& operator=(GlObject&& other) noexcept;
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    unsigned id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Reset();

private:
    GlObject(Kind kind, unsigned id) : kind_(kind), id_(id) {}
    Kind kind_ = Kind::Buffer;
    unsigned id_ = 0;
};

}  // namespace engine::gl
