#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gl/FontAtlas.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/RichTextLayout.h"

using namespace engine;
using engine::gl::FontAtlas;
using engine::gl::RichTextLayout;

namespace {

// Laying out needs the font only, not a GL context.
class RichTextLayoutTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<FontAtlas> font;
    static void SetUpTestSuite() { font = std::make_unique<FontAtlas>(gl::RendererFontFile()); }
    static void TearDownTestSuite() { font.reset(); }
    RichTextLayout layout;

    std::vector<RichTextLayout::Quad> Layout(const std::string& text, Vec2 size = {1000, 200}, float fontSize = 64) {
        RichTextLayout::Style style;
        style.fontSize = fontSize;
        style.color = {1, 1, 1, 1};
        std::vector<RichTextLayout::Quad> out;
        layout.Layout(*font, text, style, size, out);
        return out;
    }
};

TEST_F(RichTextLayoutTest, TagsSetColourAlphaAndSizeAndAreNotDrawn) {
    struct Case {
        const char* text;
        std::size_t quads;
        Color first;   // the first letter's colour
        float scale;   // the first letter's size over the label's
    };
    const Case cases[] = {
        {"8", 1, {1, 1, 1, 1}, 1},
        {"<b>8</b><i>8</i>", 2, {1, 1, 1, 1}, 1},
        {"<color=#F00>8</color>8", 2, {1, 0, 0, 1}, 1},
        {"<color=#00FF0080>8", 1, {0, 1, 0, 128 / 255.0f}, 1},
        {"<color=\"#0000FF\">8", 1, {0, 0, 1, 1}, 1},
        {"<color=yellow>8", 1, {1, 1, 0, 1}, 1},
        {"<color=#GG0000>8", 1, {1, 1, 1, 1}, 1},  // not a colour: the label's own
        {"<alpha=#80>8", 1, {1, 1, 1, 128 / 255.0f}, 1},
        {"<size=32>8</size>8", 2, {1, 1, 1, 1}, 0.5f},
        {"<size=150%>8", 1, {1, 1, 1, 1}, 1.5f},
        {"<size=+16>8", 1, {1, 1, 1, 1}, 1.25f},
        {"<sup>8</sup>", 1, {1, 1, 1, 1}, 0.6f},
        {"a<b", 3, {1, 1, 1, 1}, 1},            // a '<' that starts no tag is text
        {"<unknown>8", 10, {1, 1, 1, 1}, 1},    // so is an unknown tag
        {"8 8", 2, {1, 1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto quads = Layout(c.text);
        ASSERT_EQ(quads.size(), c.quads);
        EXPECT_EQ(quads[0].color, c.first);
        EXPECT_FLOAT_EQ(quads[0].scale, c.scale);
    }
}

TEST_F(RichTextLayoutTest, LinesBreakAtBrAndWrapAtTheLastSpaceThatFits) {
    const auto two = Layout("8<br>8");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_LT(two[1].max.y, two[0].min.y + 10) << "the second line lies below the first";
    EXPECT_NEAR(two[0].min.x, two[1].min.x, 0.01f);

    // Four digits of about 41 units do not fit in 120: "88 88" breaks at the space.
    const auto wrapped = Layout("88 88", {120, 400});
    ASSERT_EQ(wrapped.size(), 4u);
    EXPECT_GT(wrapped[0].min.y, wrapped[2].max.y - 10);
    EXPECT_NEAR(wrapped[0].min.x, wrapped[2].min.x, 0.01f) << "both lines centred alike";

    // A word wider than the label stays whole on its own line.
    const auto wide = Layout("8888888", {60, 400});
    ASSERT_EQ(wide.size(), 7u);
    for (const auto& q : wide) EXPECT_FLOAT_EQ(q.min.y, wide[0].min.y);
}

TEST_F(RichTextLayoutTest, TheTextIsCentredInItsRectangle) {
    const Vec2 size{400, 200};
    const auto quads = Layout("88", size);
    ASSERT_EQ(quads.size(), 2u);
    const float left = quads[0].min.x, right = quads[1].max.x;
    EXPECT_NEAR((left + right) / 2, size.x / 2, 4);
    const float bottom = std::min(quads[0].min.y, quads[1].min.y), top = std::max(quads[0].max.y, quads[1].max.y);
    EXPECT_NEAR((bottom + top) / 2, size.y / 2, 12);
}

TEST_F(RichTextLayoutTest, BrokenUtf8ShowsTheReplacementMarkAndAMissingLetterAQuestionMark) {
    const auto replacement = Layout("\xEF\xBF\xBD");
    ASSERT_EQ(replacement.size(), 1u);
    // Each byte that begins no whole letter is one mark.
    const std::pair<const char*, std::size_t> broken[] = {{"\xC3", 1}, {"\xE3\x81", 2}, {"\x80", 1}, {"\xFF", 1}};
    for (const auto& [text, marks] : broken) {
        const auto quads = Layout(text);
        ASSERT_EQ(quads.size(), marks);
        for (const auto& q : quads) EXPECT_EQ(q.uvMin, replacement[0].uvMin);
    }
    const auto question = Layout("?");
    const auto missing = Layout("\xE3\x81\x82");  // a kana, which DejaVu Sans Bold lacks
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].uvMin, question[0].uvMin);
    EXPECT_EQ(Layout("\xC3\xA9").size(), 1u) << "a two-byte letter is one letter";
}

}  // namespace
