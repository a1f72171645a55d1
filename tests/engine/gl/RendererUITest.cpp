/*
 * Draws small canvases with the renderer and judges the pixels it reads back: images, a button,
 * labels, group fading, the caption, a world-space canvas and sprites. SetUp gives a test a camera
 * with a known background and a screen canvas; Box hangs a graphic on it, the test sets the
 * fields, Render returns the frame, and Count or ScreenPixel checks it. Screen rectangles count
 * pixels from the lower-left corner, so the same numbers place a graphic and sample it. Changes
 * that come from input or from destroying an object need a StepFrame before the next Render.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UIRect.h"
#include "support/TempFolder.h"
#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace {

const Color kBackground = Hex(0x203040);

// A screen canvas of scale 1 over the 180 x 320 target, and boxes pinned by their lower-left
// corner in pixels.
class RendererUITest : public GlFixture {
protected:
    // Set by SetUp before a test's body runs; Box uses it as the parent when it is given none.
    SceneObject* canvas = nullptr;
    void SetUp() override {
        GlFixture::SetUp();
        MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Makes an object with a UIRect and a graphic of type G at `r`, and returns the graphic so the
    // caller can set its colour, text and so on before rendering.
    template <class G>
    G& Box(const char* name, const Rect& r, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent ? parent : canvas);
        // Inactive while it is put together, so the components come to life only once the anchors
        // and the size are set.
        o.SetActive(false);
        UIRect& rect = o.AddComponent<UIRect>();
        // With anchors and pivot all at the parent's lower-left corner, sizeDelta is the whole
        // size and the anchored position is the box's own corner: {20, 200, 60, 40} covers columns
        // 20 to 79 and rows 200 to 239.
        rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(0);
        rect.sizeDelta = r.size();
        G& g = o.AddComponent<G>();
        o.SetActive(true);
        rect.SetAnchoredPosition(r.min());
        return g;
    }
    // How many pixels of the rectangle are near `c`.
    static int Count(const ImageBuffer& image, const Rect& r, const Color& c, float tolerance) {
        int n = 0;
        // The far edges are left out, so a 60 x 40 rectangle gives at most 2400; the casts drop
        // fractions of a pixel.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                n += Near(ScreenPixel(image, x, y), c, tolerance) ? 1 : 0;
        return n;
    }
};

TEST_F(RendererUITest, AnImageFillsItsRectangleAndAFilledOneItsShareFromTheLeft) {
    Image& whole = Box<Image>("Whole", {20, 200, 60, 40});
    whole.color = {1, 0, 1, 1};
    Image& half = Box<Image>("Half", {20, 100, 100, 40});
    half.color = {0, 1, 1, 1};
    half.type = ImageType::Filled;
    // Half of 100 pixels: columns 20 to 69 are filled, and 70 to 119 show the background.
    half.fillAmount = 0.5f;
    const ImageBuffer image = Render();
    EXPECT_EQ(Count(image, {20, 200, 60, 40}, whole.color, 0.01f), 60 * 40);
    // Two pixels wider on each side, yet the same count of 2400, so the image spills nothing over
    // its edges.
    EXPECT_EQ(Count(image, {18, 198, 64, 44}, whole.color, 0.01f), 60 * 40) << "nothing outside it";
    EXPECT_EQ(Count(image, {20, 100, 50, 40}, half.color, 0.01f), 50 * 40);
    EXPECT_EQ(Count(image, {70, 100, 50, 40}, kBackground, 0.01f), 50 * 40) << "the unfilled half shows what is behind";
}

// Scales red, green and blue and keeps alpha, to work out the expected lip and pressed colours:
// {0.1, 0.7, 0.4, 1} by 0.5 is {0.05, 0.35, 0.2, 1}.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A button's face has rounded corners and stands on a darker lip; held down by a finger it
// sinks onto the lip, smaller and darker, and once the finger slides off it it stands up again.
TEST_F(RendererUITest, AHeldButtonSinksSmallerAndDarkerAndSlidingOffLetsItUp) {
    auto source = std::make_unique<ScriptedInput>();
    // Taken before the move below, which leaves `source` empty; the test goes on feeding events
    // through this reference.
    ScriptedInput& script = *source;
    InputState::Of(world).SetSource(std::move(source));
    InputState::Of(world).SetMouseIsFinger(false);
    Image& face = Box<Image>("Button", {40, 140, 100, 60});
    face.color = {0.1f, 0.7f, 0.4f, 1};
    Button& button = face.sceneObject().AddComponent<Button>();
    button.cornerRadius = 16;
    button.lipDepth = 8;
    world.StepFrame(0.02f);
    const ImageBuffer up = Render();
    EXPECT_TRUE(Near(ScreenPixel(up, 90, 170), face.color, 0.01f)) << "the face";
    EXPECT_TRUE(Near(ScreenPixel(up, 90, 196), face.color, 0.01f)) << "its top edge";
    // The corner's circle has its centre at (56, 184) and a radius of 16; this pixel is about 20
    // away from it, so it is inside the rectangle but outside the rounded face.
    EXPECT_TRUE(Near(ScreenPixel(up, 41, 198), kBackground, 0.02f)) << "a rounded corner shows what is behind";
    // The face ends at row 140 and the lip reaches 8 pixels further down, so row 135 is on the lip
    // alone.
    EXPECT_TRUE(Near(ScreenPixel(up, 90, 135), Shade(face.color, Button::kLipShade), 0.02f)) << "the lip";

    // The event only waits in the script; the frame stepped next lets the button see it, and
    // Render then shows the result.
    script.Add(InputEvent::FingerDown(1, {90, 170}));
    world.StepFrame(0.02f);
    const ImageBuffer held = Render();
    EXPECT_TRUE(Near(ScreenPixel(held, 90, 170), Shade(face.color, Button::kPressedShade), 0.02f)) << "darker";
    // Row 196 was face while the button was up, four pixels under its top edge at 200, so
    // background here means the edge has dropped past it.
    EXPECT_TRUE(Near(ScreenPixel(held, 90, 196), kBackground, 0.02f)) << "smaller and sunk: its top edge came down";
    EXPECT_TRUE(Near(ScreenPixel(held, 90, 135), Shade(face.color, Button::kLipShade), 0.02f)) << "on the same lip";

    // The same finger 1 moves away without being lifted, so it is leaving the button, not a
    // release, that lets it up.
    script.Add(InputEvent::FingerMove(1, {10, 10}));
    world.StepFrame(0.02f);
    const ImageBuffer off = Render();
    EXPECT_TRUE(Near(ScreenPixel(off, 90, 170), face.color, 0.01f)) << "the finger left it: up again";
    EXPECT_TRUE(Near(ScreenPixel(off, 90, 196), face.color, 0.01f));
}

// On the screen a label starts on a whole pixel: moved by less than half a pixel, it draws the
// very same pixels, so a label that sways by fractions (a re-layout, a panel at rest on a
// scaled canvas) never shimmers.
TEST_F(RendererUITest, ALabelMovedByAFractionOfAPixelDrawsTheSamePixels) {
    Text& label = Box<Text>("Count", {20.0f, 150, 140, 80});
    label.fontSize = 48;
    label.outlineWidth = 3;
    label.SetText("Stage 7");
    auto* rect = label.GetComponent<UIRect>();
    // Ten rows more than the label above and below and the full width of the screen, so a stray
    // pixel beside the label counts as well.
    const Rect area{0, 140, kWidth, 100};
    std::vector<Color> first;
    // All within half a pixel of 20, on both sides of it.
    for (float x : {20.1f, 20.3f, 19.8f}) {
        SCOPED_TRACE(x);
        rect->SetAnchoredPosition({x, 150});
        const ImageBuffer image = Render();
        std::vector<Color> pixels;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
            for (int px = 0; px < kWidth; ++px) pixels.push_back(ScreenPixel(image, px, y));
        // The first position only supplies the picture the other two are compared with.
        if (first.empty()) {
            first = pixels;
            continue;
        }
        int differ = 0;
        // The tolerance is about one step of an 8-bit channel (1/255).
        for (std::size_t i = 0; i < pixels.size(); ++i) differ += Near(pixels[i], first[i], 0.004f) ? 0 : 1;
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(RendererUITest, AGroupsAlphaFadesEverythingBelowIt) {
    SceneObject& panel = world.CreateObject("Panel", canvas);
    panel.SetActive(false);
    UIRect& stretch = panel.AddComponent<UIRect>();
    // Anchored to all four corners with no extra size, the panel covers the whole canvas, so the
    // box's position inside it is also its position on the screen.
    stretch.anchorMin = Vec2(0);
    stretch.anchorMax = Vec2(1);
    stretch.sizeDelta = Vec2(0);
    panel.AddComponent<UIGroup>().alpha = 0.5f;
    panel.SetActive(true);
    Box<Image>("Box", {40, 40, 40, 40}, &panel).color = {1, 1, 1, 1};
    const Color c = ScreenPixel(Render(), 60, 60);
    // The box itself is opaque, so the fading can only come from its parent: red goes from 32/255,
    // about 0.13, halfway to 1, about 0.56.
    EXPECT_TRUE(Near(c, math::Lerp(kBackground, Color::White(), 0.5f), 0.02f));
}

// The outline is the one the label asks for: its colour, as wide as it says (in the label's
// units), none at width 0; a wider one covers more of the rectangle.
TEST_F(RendererUITest, TextDrawsInItsRectangleInItsColourWithTheOutlineItAsksFor) {
    const Rect where{10, 150, 160, 80};
    const Color rim{0.9f, 0.1f, 0.1f, 1};
    struct Case {
        float width;
        int least, most;  // outline pixels
    };
    const Case cases[] = {{0, 0, 0}, {2, 100, 2000}, {5, 400, 4000}};
    // Below zero, so the first case, which has no outline pixels at all, still counts as more than
    // the one before.
    int previous = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "outline width " << c.width);
        Text& label = Box<Text>("Count", where);
        label.fontSize = 64;
        label.color = {1, 1, 0.2f, 1};
        label.outlineWidth = c.width;
        label.outlineColor = rim;
        label.SetText("88");
        const ImageBuffer image = Render();
        EXPECT_GT(Count(image, where, label.color, 0.05f), 300) << "the letters' fill";
        const int outline = Count(image, where, rim, 0.08f);
        EXPECT_GE(outline, c.least);
        EXPECT_LE(outline, c.most);
        EXPECT_GT(outline, previous) << "wider than the one before";
        previous = outline;
        // Nothing of it outside its rectangle.
        const int outside = kHeight * kWidth - static_cast<int>(where.width * where.height);
        // Background pixels of the screen less those inside the rectangle are the ones outside it.
        // All 57600 - 12800 = 44800 of them must be background.
        EXPECT_EQ(Count(image, {0, 0, kWidth, kHeight}, kBackground, 0.01f) - Count(image, where, kBackground, 0.01f),
                  outside);
        // Each case makes its own label at the same place, so the old one has to be gone before
        // the next is counted; the stepped frame follows the Destroy for that.
        world.Destroy(label.sceneObject());
        world.StepFrame(0.02f);
    }
}

// An outline wider than the font's distance field can carry stops at its edge: still a rim
// around the letters, never the whole rectangle filled.
TEST_F(RendererUITest, AVeryWideOutlineStaysARim) {
    const Rect where{10, 150, 160, 80};
    Text& label = Box<Text>("Count", where);
    label.fontSize = 64;
    // Five times the height of the rectangle, so an outline taken at its word would leave no
    // background in it.
    label.outlineWidth = 400;
    label.outlineColor = {0.9f, 0.1f, 0.1f, 1};
    label.SetText("88");
    const ImageBuffer image = Render();
    EXPECT_GT(Count(image, where, label.outlineColor, 0.08f), 300);
    // More than 6400 of the 12800 pixels must still be background.
    EXPECT_GT(Count(image, where, kBackground, 0.01f), static_cast<int>(where.width * where.height) / 2);
}

TEST_F(RendererUITest, RichTextColourTagsColourTheirLetters) {
    // The halves meet at the middle of the label. Its text is centred, so the space falls near the
    // seam and each digit stays in its own half.
    const Rect left{0, 150, 90, 80}, right{90, 150, 90, 80};
    Text& label = Box<Text>("Label", {0, 150, 180, 80});
    label.fontSize = 64;
    label.SetText("<color=#00FF00>8</color> <color=#FF0000FF>8</color>");
    const ImageBuffer image = Render();
    EXPECT_GT(Count(image, left, {0, 1, 0, 1}, 0.05f), 150);
    EXPECT_EQ(Count(image, left, {1, 0, 0, 1}, 0.05f), 0);
    EXPECT_GT(Count(image, right, {1, 0, 0, 1}, 0.05f), 150);
    EXPECT_EQ(Count(image, right, {0, 1, 0, 1}, 0.05f), 0);
    EXPECT_EQ(Count(image, {0, 150, 180, 80}, Color::White(), 0.05f), 0) << "the tags are not drawn as text";
}

TEST_F(RendererUITest, TheCaptionIsDrawnOverEverythingAndGoesWhenCleared) {
    Box<Image>("Cover", {0, 0, kWidth, kHeight}).color = {0, 0, 1, 1};
    renderer->SetCaption("Paused");
    ImageBuffer image = Render();
    const Rect band{0, kHeight / 2.0f - 20, kWidth, 40};
    EXPECT_GT(Count(image, band, Color::White(), 0.05f), 150) << "its letters";
    // The veil leaves 0.6 of what is under it, so the cover's blue goes from 1 to 0.6; the corner
    // is far from the letters.
    EXPECT_TRUE(Near(ScreenPixel(image, 5, 5), {0, 0, 0.6f, 1}, 0.02f)) << "the veil darkens the rest";
    // An empty caption takes away the veil along with the letters, as the corner's full blue shows
    // below.
    renderer->SetCaption("");
    image = Render();
    EXPECT_EQ(Count(image, band, Color::White(), 0.05f), 0);
    EXPECT_TRUE(Near(ScreenPixel(image, 5, 5), {0, 0, 1, 1}, 0.01f));
}

// Over a panel in the middle of the screen (a dialog, say) the caption stands on a dark band, so
// none of the panel shows between its letters; its second line goes below it, smaller.
TEST_F(RendererUITest, TheCaptionsBandHidesThePanelUnderItAndItsSecondLineGoesBelow) {
    Box<Image>("Cover", {0, 0, kWidth, kHeight}).color = {0, 0, 1, 1};
    Box<Image>("Dialog", {10, kHeight / 2.0f - 60, kWidth - 20, 120}).color = Color::White();
    // Rows 128 to 143, under the first line but still over the white dialog, which spans rows 100
    // to 219.
    const Rect below{0, kHeight / 2.0f - 32, kWidth, 16};
    renderer->SetCaption("Paused");
    ImageBuffer image = Render();
    // Column 14 is inside the dialog, which starts at 10, but left of the letters. Veiled white
    // would read 0.6 here, so a value under 0.15 has to be the band.
    EXPECT_LT(ScreenPixel(image, 14, kHeight / 2).r, 0.15f) << "the band, not the veiled panel, beside the letters";
    EXPECT_EQ(Count(image, below, Color::White(), 0.1f), 0) << "one line: nothing below it";
    EXPECT_TRUE(Near(ScreenPixel(image, 14, kHeight / 2 + 50), {0.6f, 0.6f, 0.6f, 1}, 0.02f)) << "the panel veiled beyond the band";
    renderer->SetCaption("Paused\nTap to resume");
    image = Render();
    EXPECT_GT(Count(image, below, Color::White(), 0.1f), 5) << "the second line's letters";
    EXPECT_GT(Count(image, {0, kHeight / 2.0f - 20, kWidth, 40}, Color::White(), 0.05f), 150) << "the first line's";
}

TEST_F(RendererUITest, AWorldCanvasIsDrawnWhereItStandsThroughTheCamerasMask) {
    // A 1 m square canvas facing the camera, one metre up, on the UI layer.
    const int uiLayer = *world.project().LayerIndex("UI");
    SceneObject& board = world.CreateObject("Board");
    board.SetLayer(uiLayer);
    board.SetActive(false);
    board.transform().SetPosition({0, 1, 0});
    // 100 units at 0.01 each make the side of 1 m.
    board.transform().SetLocalScale(Vec3(0.01f));
    board.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
    board.AddComponent<UIRect>().sizeDelta = Vec2(100);
    board.SetActive(true);
    SceneObject& face = world.CreateObject("Face", &board);
    face.SetActive(false);
    UIRect& stretch = face.AddComponent<UIRect>();
    stretch.anchorMin = Vec2(0);
    stretch.anchorMax = Vec2(1);
    stretch.sizeDelta = Vec2(0);
    face.AddComponent<Image>().color = {1, 0, 1, 1};
    face.SetActive(true);

    for (const bool seen : {true, false}) {
        SCOPED_TRACE(seen ? "seen" : "masked");
        // -1 has every bit set, so all layers are seen; the other mask clears just the canvas's
        // bit, as ~32 would for layer 5.
        camera->cullingMask = seen ? -1 : ~(1 << uiLayer);
        const ImageBuffer image = Render();
        EXPECT_EQ(Near(ColorAt(image, {0, 1, 0}), {1, 0, 1, 1}, 0.02f), seen);
        EXPECT_TRUE(Near(ColorAt(image, {0.8f, 1, 0}), kBackground, 0.02f)) << "nothing beside it";
    }
}

TEST_F(RendererUITest, ASpriteIsDrawnFromItsPictureAndAMissingOneIsReportedOnceAndDrawnPlain) {
    // A world whose assets hold ui/Halves.png: red on the left, blue on the right.
    const testing_support::TempFolder assets("sprites");
    std::filesystem::create_directories(assets.path() / "ui");
    // Two pixels stretched over 80 columns: red from 20 and blue from 60. The samples at 25 and 95
    // keep away from the middle, where filtering could blend them.
    ImageBuffer halves(2, 1);
    halves.SetPixel(0, 0, {1, 0, 0, 1});
    halves.SetPixel(1, 0, {0, 0, 1, 1});
    WritePng(assets.path() / "ui" / "Halves.png", halves);
    WorldOptions options = testing_support::TestOptions();
    options.assetsRoot = assets.path();
    World spriteWorld(options);
    Screen::Of(spriteWorld).SetSize(kWidth, kHeight);
    spriteWorld.CreateObject("Camera").AddComponent<Camera>().backgroundColor = kBackground;
    SceneObject& root = spriteWorld.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    // Builds like Box, in the same order, but in spriteWorld, as Box adds to the fixture's own
    // world.
    auto image = [&](const char* name, const std::string& sprite, float y) {
        SceneObject& o = spriteWorld.CreateObject(name, &root);
        o.SetActive(false);
        UIRect& rect = o.AddComponent<UIRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(0);
        rect.sizeDelta = {80, 40};
        o.AddComponent<Image>().sprite = sprite;
        o.GetComponent<Image>()->color = {1, 1, 1, 1};
        o.SetActive(true);
        rect.SetAnchoredPosition({20, y});
    };
    image("Picture", "Halves", 200);
    image("Broken", "Nowhere", 100);

    // Must be listening before the first Draw, which is when the missing file is reported.
    const LogCapture log;
    renderer->Draw(spriteWorld, context->target());
    const ImageBuffer shot = renderer->ReadPixels();
    // A second frame of the same world: if the failure were not remembered, the error count below
    // would be 2.
    renderer->Draw(spriteWorld, context->target());
    EXPECT_TRUE(Near(ScreenPixel(shot, 25, 220), {1, 0, 0, 1}, 0.02f));
    EXPECT_TRUE(Near(ScreenPixel(shot, 95, 220), {0, 0, 1, 1}, 0.02f));
    EXPECT_TRUE(Near(ScreenPixel(shot, 60, 120), {1, 1, 1, 1}, 0.01f)) << "the plain rectangle of its colour";
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "once, not every frame";
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "the sprite 'Nowhere' of 'Canvas/Broken' cannot be drawn: "));
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "ui/Nowhere.png"));
}

}  // namespace
