/*
 * Draws UI images and labels, and a full-screen caption, as textured triangles through one shader.
 * Draw and DrawCaption both call Begin to set the GL state, turn their content into quads gathered
 * in vertices_, and end with Flush. Quads are painted in the order they are added; a batch goes
 * out whenever the texture changes, so neighbours sharing a texture share a draw call. Each vertex
 * carries a mode that tells the shader how to treat its quad, which lets pictures, outlines and
 * letters use the same program.
 */
#include "engine/gl/UIPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/gl/FontAtlas.h"
#include "engine/gl/SpriteCache.h"
#include "engine/render/DrawnPoses.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TreePrinter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::gl {

namespace {

// The locations must match the attribute setup in UIPass's constructor. aMode is 0 for a plain
// picture, 1 for a text outline, 2 for a letter's fill and 3 for a rounded picture; it is the same
// at every corner of a quad, and the fragment shader tests it against halves because it arrives as
// an interpolated float.
constexpr const char* kVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
layout(location = 4) in float aReach;
layout(location = 5) in vec2 aShape;
layout(location = 6) in vec2 aExtent;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out float vMode;
out float vReach;
out vec2 vShape;
out vec2 vExtent;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    vReach = aReach;
    vShape = aShape;
    vExtent = aExtent;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Text is a distance field: its value says how far (in the font's base pixels) a point lies
// inside the glyph's edge, so coverage and the outline are thresholds of it, smoothed over one
// screen pixel at whatever size the label is drawn. An outline quad covers the glyph grown by
// its reach (base pixels). A rounded picture is cut by the distance to its rounded rectangle's
// edge, smoothed over one screen pixel.
constexpr const char* kFragment = R"(in vec2 vUv;
in vec4 vColor;
in float vMode;
in float vReach;
in vec2 vShape;
in vec2 vExtent;
uniform sampler2D uTexture;
uniform float uSpread;
out vec4 fragColor;
void main() {
    if (vMode < 0.5) {
        fragColor = texture(uTexture, vUv) * vColor;
    } else if (vMode > 2.5) {
        vec2 q = abs(vShape) - (vExtent - vec2(vReach));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vReach;
        float w = max(fwidth(d), 1e-4);
        fragColor = texture(uTexture, vUv) * vColor;
        fragColor.a *= clamp(0.5 - d / w, 0.0, 1.0);
    } else {
        float d = (texture(uTexture, vUv).r * 255.0 - 128.0) * uSpread / 128.0;
        float w = max(fwidth(d), 1e-4);
        float reach = vMode < 1.5 ? vReach : 0.0;
        float coverage = clamp((d + reach) / w + 0.5, 0.0, 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * coverage);
    }
    if (fragColor.a <= 0.002) discard;
}
)";

// The distance field reaches `spread` base pixels out of a glyph; an outline must stop short of
// that, or the quad's whole background would be inside it.
constexpr float kOutlineMargin = 1;

}  // namespace

UIPass::UIPass(FontAtlas& font, SpriteCache& sprites)
    : font_(font), sprites_(sprites), program_("ui", kVertex, kFragment) {
    matrix_ = program_.Uniform("uMatrix");
    texture_ = program_.Uniform("uTexture");
    spread_ = program_.Uniform("uSpread");
    array_ = GlObject::Make(GlObject::Kind::VertexArray);
    buffer_ = GlObject::Make(GlObject::Kind::Buffer);
    // The vertex array records the attribute layout together with the buffer bound at each pointer
    // call, so the buffer has to be bound first. Flush can then refill that buffer without
    // describing the layout again.
    glBindVertexArray(array_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, mode)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, reach)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, shape)));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, extent)));
    glBindVertexArray(0);
    // One white texel lets an untextured quad take the same shader path as a picture: the sample
    // is 1 and the vertex colour comes through unchanged. The nearest filter also spares it the
    // mipmaps that GL's default would ask for.
    white_ = GlObject::Make(GlObject::Kind::Texture);
    const unsigned char texel[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Adds a rectangle in `local`'s space, transformed here on the CPU so that quads with different
// matrices fit in one batch. `reach` matters only to mode 1.
void UIPass::Quad(const Mat4& local, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Color& c, float mode,
                  unsigned texture, float reach) {
    // What is waiting belongs to the old texture and must be drawn before it is replaced, which
    // also keeps the painting order.
    if (texture != batchTexture_) {
        Flush();
        batchTexture_ = texture;
    }
    const Vec3 p[4] = {Vec3(local * Vec4(lo.x, lo.y, 0, 1)), Vec3(local * Vec4(hi.x, lo.y, 0, 1)),
                       Vec3(local * Vec4(hi.x, hi.y, 0, 1)), Vec3(local * Vec4(lo.x, hi.y, 0, 1))};
    const Vec2 uv[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
    // Two triangles sharing the diagonal from corner 0 to corner 2; there is no index buffer, so
    // those two corners are written twice.
    for (int k : {0, 1, 2, 0, 2, 3})
        vertices_.push_back({{p[k].x, p[k].y, p[k].z}, {uv[k].x, uv[k].y}, {c.r, c.g, c.b, c.a}, mode, reach, {0, 0}, {0, 0}});
    ++quads_;
}

// Like Quad, but cut by the rounded outline of `full`, of which lo to hi may be only a part. Each
// vertex carries its offset from the centre of `full`, and the shader measures the distance to the
// edge from that.
void UIPass::RoundedQuad(const Mat4& local, const Rect& full, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Color& c,
                         unsigned texture, float radius) {
    const Vec2 half(full.width * 0.5f, full.height * 0.5f);
    // A radius beyond half the shorter side would make the corners overlap: for 100 by 40 a radius
    // of 30 becomes 20. The shader then finds distance 0 at the middle of the right edge, and
    // about 8.3 outside at the rectangle's corner.
    radius = std::min(radius, std::min(half.x, half.y));
    if (radius <= 0) {
        Quad(local, lo, hi, uvLo, uvHi, c, 0, texture);
        return;
    }
    if (texture != batchTexture_) {
        Flush();
        batchTexture_ = texture;
    }
    const Vec2 centre(full.x + half.x, full.y + half.y);
    const Vec2 corner[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const Vec2 uv[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        const Vec3 p(local * Vec4(corner[k].x, corner[k].y, 0, 1));
        // Taken before the matrix, so the corners turn and scale with the image; the shader's
        // fwidth turns the distance into screen pixels.
        const Vec2 from = corner[k] - centre;
        vertices_.push_back({{p.x, p.y, p.z}, {uv[k].x, uv[k].y}, {c.r, c.g, c.b, c.a}, 3, radius, {from.x, from.y},
                             {half.x, half.y}});
    }
    ++quads_;
}

// Draw has already checked that the graphic is an Image and has a UIRect, which the cast and the
// rect lookup here rely on.
void UIPass::AddImage(const UIDrawList::Item& item, const Mat4& local, const std::filesystem::path& assetsRoot) {
    const auto& image = static_cast<const Image&>(*item.graphic);
    Color c = image.color;
    c.a *= item.alpha;
    if (c.a <= 0) return;
    const Rect r = image.GetComponent<UIRect>()->rect();
    unsigned texture = white_.id();
    // A sprite that cannot be had gives 0, which leaves the white texel and so a rectangle in the
    // image's colour.
    if (!image.sprite.empty())
        if (const unsigned s = sprites_.Get(assetsRoot, image.sprite, ObjectPath(image.sceneObject()))) texture = s;
    const float fill = image.type == ImageType::Filled ? image.clampedFill() : 1.0f;
    if (fill <= 0) return;
    float radius = image.cornerRadius, lip = 0;
    const Button* button = image.GetComponent<Button>();
    // An enabled button on the same object can enlarge the rounding and adds a lip; a disabled one
    // does neither.
    if (button && button->enabled()) {
        radius = std::max(radius, button->cornerRadius);
        lip = std::max(0.0f, button->lipDepth);
    }
    const bool held = item.heldButton != nullptr;
    if (held) c = {c.r * Button::kPressedShade, c.g * Button::kPressedShade, c.b * Button::kPressedShade, c.a};
    // A partly filled image is cut from the right, not squeezed: at x 10, width 200 and fill 0.25
    // it ends at x 60 and shows the left quarter of the texture. The rounding still follows the
    // full rectangle, so the cut itself is straight.
    const Vec2 lo(r.x, r.y), hi(r.x + r.width * fill, r.y + r.height);
    if (lip > 0) {
        // The lip stays where it is; the face of a held button sinks onto it.
        const Mat4 still = held ? local * glm::translate(Mat4(1), Vec3(0, lip * Button::kPressedSink, 0)) : local;
        // c already holds the pressed shade when the button is held; dividing by it cancels that,
        // so the lip keeps the same colour held or not.
        const float shade = Button::kLipShade / (held ? Button::kPressedShade : 1.0f);
        const Color under{c.r * shade, c.g * shade, c.b * shade, c.a};
        // The same shape moved down by `lip` and added before the face, which then covers all but
        // the strip below it. The rectangle and the corners move together, so the rounding
        // matches.
        RoundedQuad(still, {r.x, r.y - lip, r.width, r.height}, lo - Vec2(0, lip), hi - Vec2(0, lip), {0, 0}, {fill, 1},
                    under, texture, radius);
    }
    RoundedQuad(local, r, lo, hi, {0, 0}, {fill, 1}, c, texture, radius);
}

// Lays the text out in a box of `size` at `origin` and adds a quad per glyph. An outline's width
// is divided by the glyph's scale, so 2 units at scale 0.5 reach 4 base pixels, capped below the
// font's spread. Outlines and fills use the same atlas, so the two passes need no flush between
// them.
void UIPass::AddText(const Mat4& local, Vec2 origin, Vec2 size, std::string_view text,
                     const RichTextLayout::Style& style, float alpha, const Outline& outline) {
    layout_.Layout(font_, text, style, size, glyphs_);
    if (glyphs_.empty()) return;
    const unsigned atlas = font_.Texture();
    // On the screen a label starts on a whole pixel: text that stays put never shimmers.
    Mat4 placed = local;
    if (snap_) {
        const Vec4 at = local * Vec4(origin.x, origin.y, 0, 1);
        // The shift is multiplied on the left, so it acts after `local`: a start at (10.3, 20.6)
        // moves by (-0.3, 0.4) to (10, 21). The whole label moves as one, and the spacing of its
        // letters stays as laid out.
        placed = glm::translate(Mat4(1), Vec3(std::round(at.x) - at.x, std::round(at.y) - at.y, 0)) * local;
    }
    // Every outline first, then every fill, so no letter's outline falls over its neighbour.
    if (outline.width > 0 && outline.color.a > 0)
        for (const RichTextLayout::Quad& q : glyphs_) {
            // The width is in the label's units; each glyph's field is in base pixels of its size.
            const float reach = q.scale > 0 ? std::min(outline.width / q.scale, font_.spread() - kOutlineMargin) : 0;
            Color c = outline.color;
            // The outline fades with its own letter as well as with the item, so a
            // half-transparent letter has no solid rim.
            c.a *= q.color.a * alpha;
            Quad(placed, origin + q.min, origin + q.max, q.uvMin, q.uvMax, c, 1, atlas, reach);
        }
    for (const RichTextLayout::Quad& q : glyphs_) {
        Color c = q.color;
        c.a *= alpha;
        Quad(placed, origin + q.min, origin + q.max, q.uvMin, q.uvMax, c, 2, atlas);
    }
}

// Leaves the depth test as it finds it: DrawCaption turns it off itself, and for Draw it is the
// caller's choice.
void UIPass::Begin(const Mat4& matrix) {
    drawCalls_ = 0;
    program_.Use();
    ShaderProgram::Set(matrix_, matrix);
    ShaderProgram::Set(texture_, 0);
    ShaderProgram::Set(spread_, font_.spread());
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // The alpha channel takes the source at full weight, so the target gathers true coverage: 0.5
    // over an empty target gives 0.5, where weighting by source alpha would give 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    batchTexture_ = 0;
}

// Paints the items in list order and returns the number of draw calls; an empty list touches no GL
// state. With `poses` the matrices come from there and labels are not snapped to whole pixels;
// without it they come from the scene's transforms.
int UIPass::Draw(const std::vector<UIDrawList::Item>& items, const Mat4& matrix,
                 const std::filesystem::path& assetsRoot, DrawnPoses* poses) {
    if (items.empty()) return 0;
    Begin(matrix);
    snap_ = poses == nullptr;
    const Button* heldButton = nullptr;
    Mat4 held(1);
    for (const UIDrawList::Item& item : items) {
        const UIGraphic& g = *item.graphic;
        const UIRect* rect = g.GetComponent<UIRect>();
        if (!rect || item.alpha <= 0) continue;
        const Rect r = rect->rect();
        const Mat4& placed = poses ? poses->LocalToWorld(g.transform()) : g.transform().localToWorld();
        // Declared outside the branch because `local` below refers to it for the rest of the pass
        // through the loop.
        Mat4 pressed;
        if (item.heldButton) {
            // The matrix is kept while consecutive items belong to the same held button, so its
            // image and label shrink and sink as one piece.
            if (item.heldButton != heldButton) {
                // About the button's centre, sunk by its share of the lip.
                heldButton = item.heldButton;
                const Rect face = heldButton->GetComponent<UIRect>()->ScreenRect();
                const Vec3 centre(face.x + face.width * 0.5f, face.y + face.height * 0.5f, 0);
                // The lip's depth is in the button's own units; its world scale brings it to the
                // units of the centre. Down is negative y.
                const Vec3 sink(0, -std::max(0.0f, heldButton->lipDepth) * Button::kPressedSink *
                                       heldButton->transform().lossyScale().y, 0);
                // Read from the right: the centre goes to the origin, the scale acts there, and
                // the result returns to the centre plus the sink. Scaling without this would also
                // pull the button towards the origin.
                held = glm::translate(Mat4(1), centre + sink) * glm::scale(Mat4(1), Vec3(Button::kPressedScale)) *
                       glm::translate(Mat4(1), -centre);
            }
            pressed = held * placed;
        }
        const Mat4& local = item.heldButton ? pressed : placed;
        // Graphics that are neither an Image nor a Text add nothing.
        if (dynamic_cast<const Image*>(&g)) {
            AddImage(item, local, assetsRoot);
        } else if (const auto* text = dynamic_cast<const Text*>(&g)) {
            RichTextLayout::Style style;
            style.fontSize = text->fontSize;
            style.color = text->color;
            style.richText = text->richText;
            AddText(local, {r.x, r.y}, {r.width, r.height}, text->text(), style, item.alpha,
                    {text->outlineWidth, text->outlineColor});
        }
    }
    // Sends the last batch, which no later texture change would push out.
    Flush();
    // DrawCaption does not set snap_ itself, so it must not inherit the value of this call.
    snap_ = false;
    return drawCalls_;
}

// The first line becomes the title and the rest a smaller text under it. Units are pixels with the
// origin at the bottom left, as the projection maps width by height onto the whole viewport.
int UIPass::DrawCaption(const std::string& text, int width, int height) {
    if (text.empty()) return 0;
    const Vec2 size(static_cast<float>(width), static_cast<float>(height));
    // Everything lies at depth 0 and relies on painting order. The test is still off on return.
    glDisable(GL_DEPTH_TEST);
    Begin(glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f));
    // Dims the whole picture first; the band and the letters come on top.
    Quad(Mat4(1), Vec2(0), size, Vec2(0), Vec2(1), {0, 0, 0, 0.4f}, 0, white_.id());
    const std::size_t newline = text.find('\n');
    // Without a newline the position is npos, and substr then takes the whole text.
    const std::string title = text.substr(0, newline);
    const std::string more = newline == std::string::npos ? std::string() : text.substr(newline + 1);
    RichTextLayout::Style style;
    style.fontSize = std::min(size.x, size.y) * 0.12f;
    RichTextLayout::Style small = style;
    small.fontSize = style.fontSize * 0.4f;
    // The band keeps whatever lies in the middle of the screen (a dialog, a panel's text) from
    // showing through the caption's letters.
    const float titleHeight = style.fontSize * 1.4f, moreHeight = more.empty() ? 0.0f : small.fontSize * 1.6f;
    // At 1000 by 500 the title's font is 60 and the small one 24, so the heights are 84 and 38.4
    // and the band is 170.4.
    const float bandHeight = titleHeight + moreHeight + style.fontSize * 0.8f;
    const float middle = size.y * 0.5f;
    // Lowered by half the second line's height, since the title stays centred and that line hangs
    // below it. In the same example the band runs from 145.6 to 316 and the texts from 169.6 to
    // 292, leaving 24 on both sides.
    Quad(Mat4(1), {0, middle - bandHeight * 0.5f - moreHeight * 0.5f}, {size.x, middle + bandHeight * 0.5f - moreHeight * 0.5f},
         Vec2(0), Vec2(1), {0.06f, 0.06f, 0.08f, 0.96f}, 0, white_.id());
    // A thin dark rim keeps the letters readable whatever the band lets through.
    const Color rim{0.05f, 0.05f, 0.08f, 0.9f};
    AddText(Mat4(1), {0, middle - titleHeight * 0.5f}, {size.x, titleHeight}, title, style, 1, {style.fontSize * 0.05f, rim});
    if (!more.empty())
        AddText(Mat4(1), {0, middle - titleHeight * 0.5f - moreHeight}, {size.x, moreHeight}, more, small, 1,
                {small.fontSize * 0.05f, rim});
    Flush();
    return drawCalls_;
}

// Does nothing when no quads wait, so the first texture change after Begin costs no draw call.
void UIPass::Flush() {
    if (vertices_.empty()) return;
    // Bound here and not when a quad picks its texture, because SpriteCache may bind and upload
    // another one while the batch is still being gathered.
    glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : white_.id());
    glBindVertexArray(array_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    // Replaces the buffer's whole store, so the driver need not wait for an earlier batch that
    // still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
    ++drawCalls_;
}

}  // namespace engine::gl
