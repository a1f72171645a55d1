/*
 * Draws the vertex and index lists that the world's GuiSystem holds into a render target. The
 * constructor sets up the shader, the vertex layout and empty buffers once; each Draw refreshes
 * the font texture if its serial changed, then streams every list through the same two buffers and
 * issues one draw call per visible command. A SavedState object on Draw's stack brackets the GL
 * changes, so blending and the tests are restored on return.
 */
#include "engine/gl/GuiPass.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstddef>

#include "engine/gui/GuiSystem.h"
#include "engine/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::gl {

namespace {

constexpr const char* kVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 0.0, 1.0);
}
)";

// The GUI's one texture is its font: coverage in the red channel, full where shapes are filled.
constexpr const char* kFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
}
)";

// Puts back, when it goes, the GL state the GUI pass changes.
class SavedState {
public:
    SavedState()
        : blend_(glIsEnabled(GL_BLEND)),
          scissor_(glIsEnabled(GL_SCISSOR_TEST)),
          depth_(glIsEnabled(GL_DEPTH_TEST)),
          cull_(glIsEnabled(GL_CULL_FACE)) {
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb_);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb_);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha_);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha_);
    }
    // Covers the four switches and the blend factors only. The framebuffer, viewport, scissor box,
    // program and texture binding stay as the pass left them.
    ~SavedState() {
        Set(GL_BLEND, blend_);
        Set(GL_SCISSOR_TEST, scissor_);
        Set(GL_DEPTH_TEST, depth_);
        Set(GL_CULL_FACE, cull_);
        glBlendFuncSeparate(static_cast<GLenum>(srcRgb_), static_cast<GLenum>(dstRgb_), static_cast<GLenum>(srcAlpha_),
                            static_cast<GLenum>(dstAlpha_));
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    static void Set(GLenum capability, GLboolean on) {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }
    GLboolean blend_, scissor_, depth_, cull_;
    GLint srcRgb_ = GL_ONE, dstRgb_ = GL_ZERO, srcAlpha_ = GL_ONE, dstAlpha_ = GL_ZERO;
};

}  // namespace

GuiPass::GuiPass() : program_("gui", kVertex, kFragment) {
    matrix_ = program_.Uniform("uMatrix");
    texture_ = program_.Uniform("uTexture");
    array_ = GlObject::Make(GlObject::Kind::VertexArray);
    vertices_ = GlObject::Make(GlObject::Kind::Buffer);
    indices_ = GlObject::Make(GlObject::Kind::Buffer);
    // The vertex array records the index buffer binding and, through each glVertexAttribPointer,
    // the buffer bound to GL_ARRAY_BUFFER at that moment. Both buffers must therefore be bound
    // before the attributes are described.
    glBindVertexArray(array_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four bytes, normalised so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
}

void GuiPass::UploadFont(const unsigned char* pixels, int width, int height) {
    if (!font_) font_ = GlObject::Make(GlObject::Kind::Texture);
    glBindTexture(GL_TEXTURE_2D, font_.id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Font rows are tightly packed single bytes. With an alignment of 4, a width that is not a
    // multiple of 4 would make GL skip bytes after each row and shear the picture; the caller's
    // value is put back afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

int GuiPass::Draw(const World& world, const RenderTarget& target) {
    const GuiSystem* gui = world.GetSystem<GuiSystem>();
    const ImDrawData* data = gui ? gui->drawData() : nullptr;
    // An empty target or display ends the pass before any GL call, and the display check below
    // also protects the divisions that give sx and sy.
    if (!data || data->CmdListsCount == 0 || target.width <= 0 || target.height <= 0) return 0;
    const Vec2 display = gui->displaySize();
    if (display.x <= 0 || display.y <= 0) return 0;

    const GuiSystem::FontImage font = gui->fontImage();
    // The serial is recorded only after an upload, so a font whose pixels are not there yet is
    // looked at again on the next Draw.
    if (font.serial != fontSerial_ && font.pixels) {
        UploadFont(font.pixels, font.width, font.height);
        fontSerial_ = font.serial;
    }

    // Has to be constructed before the first glEnable or glDisable below, since it records what it
    // finds.
    const SavedState saved;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so that the target gathers coverage: 0.5 drawn over 0
    // leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);

    program_.Use();
    // GUI pixels run down from the top-left corner; the target's up from the bottom-left.
    ShaderProgram::Set(matrix_, glm::ortho(0.0f, display.x, display.y, 0.0f, -1.0f, 1.0f));
    ShaderProgram::Set(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_.id());
    glBindVertexArray(array_.id());
    // The vertex array does not restore the GL_ARRAY_BUFFER binding, and the glBufferData calls
    // below write to whatever is bound there.
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.id());

    const float sx = static_cast<float>(target.width) / display.x;
    const float sy = static_cast<float>(target.height) / display.y;
    // ImDrawIdx can be configured as 16 or 32 bits, so the GL type follows its size.
    constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    int calls = 0;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Each list replaces the whole contents of the buffers. Draws already issued keep the data
        // they were given, so one pair of buffers serves all lists.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;  // the GUI's own lists carry none
            const ImVec4 clip = cmd.ClipRect;
            // An empty or inverted rectangle shows nothing, and a negative size would be a GL
            // error in glScissor.
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            // Scales the clip rectangle to target pixels and flips it, as glScissor counts from
            // the bottom. With an 800x600 display on a 1600x1200 target, a clip from (100, 50) to
            // (300, 150) gives x 200, y (600 - 150) * 2 = 900, width 400 and height 200.
            glScissor(static_cast<GLint>(clip.x * sx), static_cast<GLint>((display.y - clip.w) * sy),
                      static_cast<GLsizei>((clip.z - clip.x) * sx), static_cast<GLsizei>((clip.w - clip.y) * sy));
#ifdef __EMSCRIPTEN__  // WebGL has no base vertex: the GUI's lists never offset them there
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType,
                           reinterpret_cast<void*>(static_cast<std::size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
#else
            // IdxOffset counts indices while GL wants bytes: 300 two-byte indices are 600 bytes.
            // VtxOffset is added to each index, which lets 16-bit indices reach past 65535
            // vertices.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType,
                                     reinterpret_cast<void*>(static_cast<std::size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                                     static_cast<GLint>(cmd.VtxOffset));
#endif
            ++calls;
        }
    }
    glBindVertexArray(0);
    return calls;
}

}  // namespace engine::gl
