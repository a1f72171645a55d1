/*
 * Turns a label's tagged text into textured quads, one for each glyph that has something to draw.
 * Tokenise first resolves the tags into a flat run of characters carrying their own size, colour
 * and rise, so the later steps know nothing of tags. Layout then cuts that run into lines, kept as
 * index ranges with width and height, and finally places the glyphs in a box whose y grows
 * upwards. Measures come from the font atlas at its base size and are scaled for each character.
 */
#include "engine/gl/RichTextLayout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "engine/gl/FontAtlas.h"

namespace engine::gl {

namespace {

// The tags a label knows; the same set that engine::Text strips from its plain text.
constexpr std::array<std::string_view, 14> kTags = {"b",   "i",   "u",    "s",  "color", "size",     "alpha",
                                                    "sup", "sub", "mark", "br", "font",  "material", "sprite"};

using Char = RichTextLayout::Char;

// The views point into the label's text, so a Tag must not outlive it.
struct Tag {
    std::string_view name, value;
    bool closing = false;
    std::size_t length = 0;  // 0: not a tag
};

// Reads the tag whose '<' stands at the given place. "<color=#fff>" gives the name "color", the
// value "#fff" and the length 12. With no '>' or an unknown name the length stays 0, and the
// caller draws the '<' as ordinary text, so "a < b > c" survives.
Tag ReadTag(std::string_view text, std::size_t at) {
    Tag t;
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) return t;
    std::string_view inner = text.substr(at + 1, close - at - 1);
    if (!inner.empty() && inner.front() == '/') {
        t.closing = true;
        inner.remove_prefix(1);
    }
    const std::size_t nameEnd = inner.find_first_of("= ");
    t.name = inner.substr(0, nameEnd);
    if (std::find(kTags.begin(), kTags.end(), t.name) == kTags.end()) return t;
    if (nameEnd != std::string_view::npos && inner[nameEnd] == '=') {
        t.value = inner.substr(nameEnd + 1);
        // One pair of matching quotes is dropped. The size test keeps a lone quote from counting
        // as both its opening and closing one.
        if (t.value.size() >= 2 && (t.value.front() == '"' || t.value.front() == '\'') && t.value.back() == t.value.front())
            t.value = t.value.substr(1, t.value.size() - 2);
    }
    t.length = close - at + 1;
    return t;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One code point from UTF-8; a broken sequence reads as U+FFFD and skips one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) extra = 1, cp = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0) extra = 2, cp = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0) extra = 3, cp = b0 & 0x07;
    // No extra bytes means a stray continuation byte or an invalid first byte; the second test
    // catches a sequence cut off by the end of the text. Moving on by at least one byte in all
    // cases is what lets Tokenise's loop end.
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each further byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC,
        // the euro sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Percentages count from the label's base size, signed numbers from the current size. With current
// 20 and base 30, "50%" gives 15, "+4" gives 24, "-4" gives 16 and "12" gives 12. Anything that is
// not wholly a number, like "12px", keeps the current size.
float ParseSize(std::string_view v, float current, float base) {
    float n = 0;
    std::string_view digits = v;
    const bool relative = !v.empty() && (v.front() == '+' || v.front() == '-');
    const bool percent = !v.empty() && v.back() == '%';
    // Only the plus is cut off; a minus stays in the text, so stof returns a negative number that
    // can simply be added.
    if (relative && v.front() == '+') digits.remove_prefix(1);
    if (percent) digits.remove_suffix(1);
    const std::string text(digits);
    try {
        std::size_t used = 0;
        n = std::stof(text, &used);
        if (used != text.size()) return current;
    } catch (...) {
        return current;
    }
    if (percent) return base * n / 100.0f;
    if (relative) return current + n;
    return n;
}

// Appends the text's characters with the style in force at each. The stacks start with the label's
// own style, and a closing tag never pops that last entry, so back() is valid even after surplus
// closing tags. Known tags without a branch here, such as "b", are swallowed without effect.
void Tokenise(std::string_view text, const RichTextLayout::Style& style, std::vector<Char>& out) {
    std::vector<Color> colors{style.color};
    std::vector<float> sizes{style.fontSize};
    std::vector<float> alphas{1.0f};
    std::vector<float> rises{0.0f};
    std::vector<float> riseScales{1.0f};
    for (std::size_t i = 0; i < text.size();) {
        if (style.richText && text[i] == '<') {
            const Tag t = ReadTag(text, i);
            if (t.length) {
                i += t.length;
                if (t.name == "br") {
                    out.push_back({U'\n', sizes.back(), colors.back(), 0});
                } else if (t.name == "color") {
                    Color c;
                    if (t.closing) {
                        if (colors.size() > 1) colors.pop_back();
                    } else if (RichTextLayout::ParseColor(t.value, c)) {
                        colors.push_back(c);
                    }
                } else if (t.name == "alpha") {
                    if (t.closing) {
                        if (alphas.size() > 1) alphas.pop_back();
                    } else if (t.value.size() == 3 && t.value[0] == '#' && HexDigit(t.value[1]) >= 0 && HexDigit(t.value[2]) >= 0) {
                        // "#80" gives 128 / 255, about 0.5. It is kept apart from the colour and
                        // multiplied in for each character, so it also fades colours set inside
                        // it.
                        alphas.push_back(static_cast<float>(HexDigit(t.value[1]) * 16 + HexDigit(t.value[2])) / 255.0f);
                    }
                } else if (t.name == "size") {
                    if (t.closing) {
                        if (sizes.size() > 1) sizes.pop_back();
                    } else {
                        // A size that cannot be parsed still pushes a copy of the current one, so
                        // its closing tag has an entry to pop.
                        sizes.push_back(std::max(ParseSize(t.value, sizes.back(), style.fontSize), 0.0f));
                    }
                } else if (t.name == "sup" || t.name == "sub") {
                    if (t.closing) {
                        if (rises.size() > 1) {
                            rises.pop_back();
                            riseScales.pop_back();
                        }
                    } else {
                        // The shift depends on the size already reduced by outer tags. At size 20,
                        // "sup" rises by 9 and draws at 12; another one inside rises by 5.4 more,
                        // to 14.4, and draws at 7.2. Both stacks grow and shrink together.
                        const float current = sizes.back() * riseScales.back();
                        rises.push_back(rises.back() + (t.name == "sup" ? 0.45f : -0.2f) * current);
                        riseScales.push_back(riseScales.back() * 0.6f);
                    }
                }
                continue;
            }
        }
        const char32_t cp = DecodeUtf8(text, i);
        Color c = colors.back();
        c.a *= alphas.back();
        out.push_back({cp, sizes.back() * riseScales.back(), c, rises.back()});
    }
}

}  // namespace

// Takes "#" with 3, 4, 6 or 8 hex digits, or one of the names below in lower case. On false, out
// is left untouched. "#f80" gives 1, 8 / 15 and 0; "#ff8000" gives 1, 128 / 255 and 0, both
// opaque.
bool RichTextLayout::ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '#') {
        const std::string_view hex = v.substr(1);
        // Checked before the lambdas run, as they would turn HexDigit's -1 into a colour.
        for (char ch : hex)
            if (HexDigit(ch) < 0) return false;
        auto nibble = [&](std::size_t k) { return static_cast<float>(HexDigit(hex[k])) / 15.0f; };
        auto byte = [&](std::size_t k) {
            return static_cast<float>(HexDigit(hex[k]) * 16 + HexDigit(hex[k + 1])) / 255.0f;
        };
        switch (hex.size()) {
            case 3: out = {nibble(0), nibble(1), nibble(2), 1}; return true;
            case 4: out = {nibble(0), nibble(1), nibble(2), nibble(3)}; return true;
            case 6: out = {byte(0), byte(2), byte(4), 1}; return true;
            case 8: out = {byte(0), byte(2), byte(4), byte(6)}; return true;
            default: return false;
        }
    }
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kNames[] = {
        {"black", {0, 0, 0, 1}},          {"white", {1, 1, 1, 1}},          {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},           {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.5f, 0, 1}},      {"purple", {0.63f, 0.13f, 0.94f, 1}}, {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
    };
    for (const Named& n : kNames)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

// Replaces out with the quads of the text set in a box of the given size. A width of 0 or less
// turns wrapping off. chars_ and lines_ are cleared but keep their memory for the next call.
void RichTextLayout::Layout(FontAtlas& font, std::string_view text, const Style& style, Vec2 size,
                            std::vector<Quad>& out) {
    out.clear();
    std::vector<Char>& chars = chars_;
    chars.clear();
    Tokenise(text, style, chars);
    const float base = font.basePixels();
    std::vector<Line>& lines = lines_;
    lines.clear();
    auto advanceOf = [&](const Char& c) { return font.Get(c.codepoint).advance * c.size / base; };

    // Lines break at '\n' and, past the width, at the last space; a word longer than the
    // width stands on a line of its own.
    std::size_t start = 0;
    // Runs once even for an empty text, which so gets one line of the style's size and no quads.
    while (start <= chars.size()) {
        float width = 0;
        std::size_t end = start, lastSpace = std::string::npos;
        float widthAtSpace = 0;
        bool hardBreak = false;
        for (; end < chars.size(); ++end) {
            const Char& c = chars[end];
            if (c.codepoint == U'\n') {
                hardBreak = true;
                break;
            }
            const float a = advanceOf(c);
            // A space never causes a wrap, so spaces may hang over the edge. The end > start test
            // puts at least one character on a line, or a narrow box would never get past it.
            if (size.x > 0 && width + a > size.x && end > start && c.codepoint != U' ') {
                if (lastSpace != std::string::npos) {
                    end = lastSpace;
                    width = widthAtSpace;
                } else {
                    // keep the whole word on this line when it is the line's first
                    std::size_t wordEnd = end;
                    while (wordEnd < chars.size() && chars[wordEnd].codepoint != U' ' && chars[wordEnd].codepoint != U'\n')
                        width += advanceOf(chars[wordEnd++]);
                    end = wordEnd;
                }
                break;
            }
            if (c.codepoint == U' ') {
                lastSpace = end;
                // The width before the space, so a line wrapped here does not count it.
                widthAtSpace = width;
            }
            width += a;
        }
        // The tallest character sets the line's height. A blank line has none and takes the size
        // of its newline, or the style's size at the end of the text.
        float maxSize = 0;
        for (std::size_t k = start; k < end; ++k) maxSize = std::max(maxSize, chars[k].size);
        if (maxSize <= 0) maxSize = start < chars.size() ? chars[start].size : style.fontSize;
        lines.push_back({start, end, width, font.lineHeight() * maxSize / base, font.ascender() * maxSize / base});
        if (end >= chars.size()) break;
        // Skip the break: the newline, or the space where the line was wrapped.
        start = (hardBreak || chars[end].codepoint == U' ') ? end + 1 : end;
        // Text ending in a newline gets one more empty line, as tall as the one before it.
        if (start == chars.size() && hardBreak) {
            lines.push_back({start, start, 0, lines.back().height, lines.back().ascent});
            break;
        }
    }

    float total = 0;
    for (const Line& l : lines) total += l.height;
    // align.y is 1 for the top and 0 for the bottom. In a box 100 high with 40 of text, they give
    // a top of 100 and 40, and 0.5 gives 70.
    float top = size.y - (size.y - total) * (1 - style.align.y);
    for (const Line& l : lines) {
        float trimmed = l.width;
        // A trailing space takes no room when the line is centred or right-aligned.
        if (l.end > l.begin && chars[l.end - 1].codepoint == U' ') trimmed -= advanceOf(chars[l.end - 1]);
        // In a box 200 wide, a line of 80 starts at 0, 60 or 120 for align.x of 0, 0.5 or 1. A
        // line wider than the box starts left of it unless align.x is 0.
        float pen = (size.x - trimmed) * style.align.x;
        const float baseline = top - l.ascent;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const Char& c = chars[k];
            const FontAtlas::Glyph& g = font.Get(c.codepoint);
            const float s = c.size / base;
            if (g.drawn) {
                const Vec2 lo(pen + g.offset.x * s, baseline + c.rise + g.offset.y * s);
                out.push_back({lo, lo + g.size * s, g.uvMin, g.uvMax, c.color, s});
            }
            // Moves on for undrawn glyphs as well; that is how spaces get their room.
            pen += g.advance * s;
        }
        top -= l.height;
    }
}

}  // namespace engine::gl
