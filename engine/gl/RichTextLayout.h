#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::gl {

class FontAtlas;

// Lays a label out in its rectangle: rich-text tags applied (<color=#RRGGBB[AA]> or a colour
// name, <alpha=#AA>, <size=N|N%|+N|-N>, <sup>, <sub>, <br>; the other known tags are read and
// left without effect), words wrapped at the rectangle's width, lines placed by `align`
// (0..1 across and up the rectangle; 0.5 centres). A '<' that starts no known tag is text.
class RichTextLayout {
public:
    struct Quad {
        Vec2 min, max;      // in the rectangle's units, from its lower-left corner
        Vec2 uvMin, uvMax;  // in the atlas
        Color color;
        float scale;        // rectangle units per base pixel of the font
    };

    struct Style {
        float fontSize = 36;
        Color color = Color::White();
        bool richText = true;
        Vec2 align{0.5f, 0.5f};
    };

    // Replaces `out` with the quads of `text` in a rectangle of `size` (a width of 0 or less
    // never wraps).
    void Layout(FontAtlas& font, std::string_view text, const Style& style, Vec2 size, std::vector<Quad>& out);

    // The colour a <color=...> value names; false when it names none.
    static bool ParseColor(std::string_view value, Color& out);

    struct Char {
        char32_t codepoint;
        float size;
        Color color;
        float rise;  // baseline shift, in the label's units
    };

private:
    struct Line {
        std::size_t begin, end;  // chars [begin, end)
        float width, height, ascent;
    };
    // Kept between labels, so laying one out allocates nothing once warm.
    std::vector<Char> chars_;
    std::vector<Line> lines_;
};

}  // namespace engine::gl
