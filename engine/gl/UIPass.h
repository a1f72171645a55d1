#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/gl/GlObject.h"
#include "engine/gl/RichTextLayout.h"
#include "engine/gl/ShaderProgram.h"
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
// canvases draw over the whole target; world canvases go through a camera's matrix. Images may
// have rounded corners (their own radius, or their button's); a button's face stands on a lip
// and sinks onto it, smaller and darker, while it is held. On the screen, text starts on a
// whole pixel, so a label that does not move draws the same pixels on every frame.
class UIPass {
public:
    UIPass(FontAtlas& font, SpriteCache& sprites);

    // `matrix` carries the graphics' world positions to clip space (screen pixels for a
    // screen canvas). Returns the draw calls made.
    // With `poses`, graphics are placed where those put them (world canvases on moving bodies);
    // without, where their transforms are.
    int Draw(const std::vector<UIDrawList::Item>& items, const Mat4& matrix, const std::filesystem::path& assetsRoot,
             DrawnPoses* poses = nullptr);
    // A full-screen veil over everything and, on a dark band across the middle that hides what
    // lies under it, a large centred line of text ("Paused"); the lines after its first newline
    // go below it in smaller letters (how to go on).
    int DrawCaption(const std::string& text, int width, int height);

    int quadsDrawn() const { return quads_; }
    void ResetCounters() { quads_ = 0; }

private:
    struct Vertex {
        float position[3];
        float uv[2];
        float color[4];
        float mode;   // 0 picture, 1 text outline, 2 text fill, 3 picture with rounded corners
        float reach;  // of an outline, in base pixels of the font; a rounded picture's corner radius
        float shape[2];   // a rounded picture: the point from its rectangle's centre
        float extent[2];  // a rounded picture: half its rectangle's size
    };
    struct Outline {
        float width;  // in the label's units; 0 for none
        Color color;
    };
    void Quad(const Mat4& local, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Color& c, float mode, unsigned texture,
              float reach = 0);
    // A picture whose full rectangle (`full`) has rounded corners of `radius`, of which lo..hi
    // is drawn (a filled image's share).
    void RoundedQuad(const Mat4& local, const Rect& full, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Color& c,
                     unsigned texture, float radius);
    void AddImage(const UIDrawList::Item& item, const Mat4& local, const std::filesystem::path& assetsRoot);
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
    bool snap_ = false;  // text on whole pixels (the screen's canvases)
};

}  // namespace engine::gl
