#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/GlObject.h"
#include "engine/render/gl/RichTextLayout.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/ui/UIDrawList.h"

namespace engine {
class DrawnPoses;
}

namespace engine::gl {

class FontAtlas;
class SpriteCache;

// The UI's graphics, in the draw order of their canvases: images (their sprite or a plain
// rectangle, tinted, cut by the fill amount when filled) and text (rich-text colours and
// sizes, and the outline each text asks for, so it reads on any paint), faded by their groups'
// alpha. Screen
// canvases draw over the whole target; world canvases go through a camera's matrix.
class UIPass {
public:
    UIPass(FontAtlas& font, SpriteCache& sprites);

    // `matrix` carries the graphics' world positions to clip space (screen pixels for a
    // screen canvas). Returns the draw calls made.
    // With `poses`, graphics are placed where those put them (world canvases on moving bodies);
    // without, where their transforms are.
    int Draw(const std::vector<UIDrawList::Item>& items, const Mat4& matrix, const std::filesystem::path& assetsRoot,
             DrawnPoses* poses = nullptr);
    // A full-screen veil and a large centred line of text ("Paused") over everything.
    int DrawCaption(const std::string& text, int width, int height);

    int quadsDrawn() const { return quads_; }
    void ResetCounters() { quads_ = 0; }

private:
    struct Vertex {
        float position[3];
        float uv[2];
        float color[4];
        float mode;   // 0 picture, 1 text outline, 2 text fill
        float reach;  // of an outline, in base pixels of the font
    };
    struct Outline {
        float width;  // in the label's units; 0 for none
        Color color;
    };
    void Quad(const Mat4& local, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Color& c, float mode, unsigned texture,
              float reach = 0);
    void AddText(const Mat4& local, Vec2 origin, Vec2 size, std::string_view text, const RichTextLayout::Style& style,
                 float alpha, const Outline& outline);
    void Begin(const Mat4& matrix);  // program, uniforms and blending of a batch
    void Flush();

    FontAtlas& font_;
    SpriteCache& sprites_;
    ShaderProgram program_;
    GlObject array_, buffer_, white_;
    std::vector<Vertex> vertices_;
    RichTextLayout layout_;
    std::vector<RichTextLayout::Quad> glyphs_;
    unsigned batchTexture_ = 0;
    int matrix_ = -1, texture_ = -1, spread_ = -1;
    int quads_ = 0;
    int drawCalls_ = 0;
};

}  // namespace engine::gl
