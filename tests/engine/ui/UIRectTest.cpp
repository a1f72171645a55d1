/*
 * Checks how UI rectangles turn anchors, pivot, offsets and parent size into places on screen, and
 * how text markup and image fill are read. The rectangle tests share one world with a 1000 x 2000
 * pixel screen and a canvas of scale 2, so a canvas unit is two pixels. Elements are loaded from
 * JSON fields while inactive and read once active, with no frame stepped in between, so layout has
 * to be right at once. The text and image tests at the end use bare components with no world.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// The members depend on their order: the canvas initialiser calls MakeCanvas(), which uses both
// the world and the canvas object, so those two must be declared first.
class UIRectTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = MakeCanvas();

    // The screen size and scale are set before the object becomes active, so the canvas first
    // comes alive with its final values.
    Canvas& MakeCanvas() {
        Screen::Of(world).SetSize(1000, 2000);
        canvasObject.SetActive(false);
        Canvas& c = canvasObject.AddComponent<Canvas>();
        c.scaleFactor = 2;
        canvasObject.SetActive(true);
        return c;
    }
    // Loads the fields while the object is inactive, so activation finds them in place. Fields
    // left out of the JSON keep the component's defaults, which some tests rely on for centred
    // anchors and pivot.
    UIRect& Element(const char* name, SceneObject* parent, const Json& fields) {
        SceneObject& o = world.CreateObject(name, parent);
        o.SetActive(false);
        UIRect& r = o.AddComponent<UIRect>();
        FieldsOf<UIRect>().Load(r, fields, nullptr);
        o.SetActive(true);
        return r;
    }
};

TEST_F(UIRectTest, ScreenCanvasCoversTheScreenInCanvasUnits) {
    // 1000 x 2000 pixels divided by the scale of 2. The position below is the screen centre in
    // pixels, and the scale turns units into pixels for the children.
    EXPECT_EQ(canvas.size(), Vec2(500, 1000));
    EXPECT_EQ(canvasObject.transform().position(), Vec3(500, 1000, 0));
    EXPECT_EQ(canvasObject.transform().localScale(), Vec3(2));
}

TEST_F(UIRectTest, AnchoredPositionIsFromTheAnchorPointAndWorldIsPixels) {
    // Pinned to the top-right corner, pivot at its own top-right.
    UIRect& r = Element("Badge", &canvasObject,
                        {{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"pivot", {1, 1}}, {"sizeDelta", {100, 50}},
                         {"anchoredPosition", {-10, -20}}});
    EXPECT_EQ(r.anchoredPosition(), Vec2(-10, -20));
    // The rectangle is measured from the element's own pivot. With the pivot at the top-right, its
    // lower-left corner lies a full size away, at (-100, -50).
    EXPECT_EQ(r.rect(), (Rect{-100, -50, 100, 50}));
    // Canvas units (490, 980) from the bottom-left are pixels (980, 1960).
    const Vec3 p = r.transform().position();
    EXPECT_NEAR(p.x, 980, 1e-3f);
    EXPECT_NEAR(p.y, 1960, 1e-3f);
    // Offsets run from the anchors to the element's corners: (-10 - 100, -20 - 50) for the
    // lower-left one, and the anchored position itself for the upper-right one, where the pivot
    // is.
    EXPECT_EQ(r.offsetMin(), Vec2(-110, -70));
    EXPECT_EQ(r.offsetMax(), Vec2(-10, -20));
}

TEST_F(UIRectTest, StretchedAnchorsSizeFromTheParentAndOffsets) {
    UIRect& r = Element("Panel", &canvasObject, {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}});
    EXPECT_EQ(r.rect().size(), Vec2(500, 1000));
    // The two setters work on opposite corners, and the second must leave the first one's result
    // alone: 500 - 20 - 20 = 460 wide and 1000 - 30 - 10 = 960 high.
    r.SetOffsetMin({20, 30});
    r.SetOffsetMax({-20, -10});
    EXPECT_EQ(r.rect().size(), Vec2(460, 960));
    EXPECT_EQ(r.offsetMin(), Vec2(20, 30));
    EXPECT_EQ(r.offsetMax(), Vec2(-20, -10));
    // A child centred in the panel follows the panel's rectangle.
    UIRect& child = Element("Child", &r.sceneObject(),
                            {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}}, {"anchoredPosition", {0, 0}}});
    // Local positions count from the parent's pivot, here its centre, so the lower-left corner of
    // a 460 x 960 panel is at minus half its size.
    EXPECT_EQ(Vec2(child.transform().localPosition()), Vec2(-230, -480));
}

TEST_F(UIRectTest, MovingTheTransformMovesTheAnchoredPosition) {
    UIRect& r = Element("Row", &canvasObject, Json::object());
    r.transform().SetPosition({600, 1100, 0});  // a screen point, as a row placed over a character
    // The canvas centre is pixel (500, 1000), so the row is 100 pixels off on each axis, which is
    // 50 canvas units.
    EXPECT_EQ(r.anchoredPosition(), Vec2(50, 50));
    SceneObject& copy = world.Instantiate(r.sceneObject(), &canvasObject);
    EXPECT_EQ(copy.GetComponent<UIRect>()->anchoredPosition(), Vec2(50, 50));  // not reset from data
}

TEST_F(UIRectTest, WorldCanvasIsSizedByItsRectAndStaysWhereItIsPut) {
    SceneObject& o = world.CreateObject("LifeRow");
    o.transform().SetPosition({3, 2, 1});
    o.SetActive(false);
    Canvas& c = o.AddComponent<Canvas>();
    // Set before activation, as a canvas left at its default mode would come up as a screen
    // canvas.
    c.renderMode = CanvasRenderMode::WorldSpace;
    UIRect& r = o.AddComponent<UIRect>();
    r.sizeDelta = {200, 100};
    o.SetActive(true);
    EXPECT_EQ(o.transform().position(), Vec3(3, 2, 1));
    EXPECT_EQ(c.size(), Vec2(200, 100));
    UIRect& fill = Element("Fill", &o, {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-20, -20}}});
    // The anchors span the whole 200 x 100 canvas, and the negative size delta takes 20 off each
    // side length.
    EXPECT_EQ(fill.rect().size(), Vec2(180, 80));
    // A screen canvas inside it is laid out as an element, not moved to the screen.
    SceneObject& inner = world.CreateObject("Inner", &o);
    inner.AddComponent<Canvas>();
    EXPECT_EQ(inner.transform().localPosition(), Vec3(0));
}

// On the 1000 x 2000 screen with scale 2 the canvas is 500 x 1000 units; the expected
// rectangles are screen pixels.
TEST_F(UIRectTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Rect pixels;
    };
    // Size is the anchor span plus the size delta, and the pivot sits at the anchor point plus the
    // position. For the point anchor off the centre: (125, 750) + (5, -5) = (130, 745); the pivot
    // at the top-left puts the lower-left corner at (130, 705), which is pixel (260, 1410).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {400, 950, 200, 100}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {20, 40, 200, 100}},
        {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {780, 1860, 200, 100}},
        {"pivot away from the anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0}, {500, 1000, 200, 200}},
        {"point anchor off the centre", {0.25f, 0.75f}, {0.25f, 0.75f}, {0, 1}, {80, 40}, {5, -5}, {260, 1410, 160, 80}},
        {"stretched, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {40, 20, 920, 1960}},
        {"stretched, moved", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {10, 5}, {60, 30, 920, 1960}},
        {"a bar along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, -30}, {0, 1740, 1000, 200}},
        {"a column on the left, pivot at its right", {0, 0}, {0, 1}, {1, 0.5f}, {60, 0}, {60, 0}, {0, 0, 120, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIRect& r = Element(c.what, &canvasObject,
                            {{"anchorMin", {c.anchorMin.x, c.anchorMin.y}},
                             {"anchorMax", {c.anchorMax.x, c.anchorMax.y}},
                             {"pivot", {c.pivot.x, c.pivot.y}},
                             {"sizeDelta", {c.sizeDelta.x, c.sizeDelta.y}},
                             {"anchoredPosition", {c.position.x, c.position.y}}});
        EXPECT_EQ(r.ScreenRect(), c.pixels);
        EXPECT_EQ(r.anchoredPosition(), c.position);
        const auto corners = r.WorldCorners();
        // Corners 0 and 2 are diagonal: lower-left and upper-right.
        EXPECT_EQ(Vec2(corners[0]), c.pixels.min());
        EXPECT_EQ(Vec2(corners[2]), c.pixels.max());
        EXPECT_TRUE(r.ContainsScreenPoint(c.pixels.center()));
        // The lower-left corner belongs to the rectangle and the upper-right one does not, so two
        // boxes that touch don't both claim a point on their shared edge.
        EXPECT_TRUE(r.ContainsScreenPoint(c.pixels.min()));
        EXPECT_FALSE(r.ContainsScreenPoint(c.pixels.max()));
        EXPECT_FALSE(r.ContainsScreenPoint(c.pixels.min() - Vec2(1)));
    }
}

TEST_F(UIRectTest, ANestedElementIsPlacedInItsParentsRectangle) {
    // The panel is 460 x 980 units, centred, so it covers pixels 40 to 960 across and 20 to 1980
    // up. The lower-right case thus starts at 960 - 100 = 860.
    UIRect& panel = Element("Panel", &canvasObject,
                            {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-40, -20}}});
    struct Case {
        const char* what;
        Vec2 anchor, pivot;
        Rect pixels;
    };
    const Case cases[] = {
        {"lower-right of the panel", {1, 0}, {1, 0}, {860, 20, 100, 100}},
        {"upper-left of the panel", {0, 1}, {0, 1}, {40, 1880, 100, 100}},
        {"centre of the panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {450, 950, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIRect& r = Element(c.what, &panel.sceneObject(),
                            {{"anchorMin", {c.anchor.x, c.anchor.y}},
                             {"anchorMax", {c.anchor.x, c.anchor.y}},
                             {"pivot", {c.pivot.x, c.pivot.y}},
                             {"sizeDelta", {50, 50}},
                             {"anchoredPosition", {0, 0}}});
        EXPECT_EQ(r.ScreenRect(), c.pixels);
    }
}

TEST_F(UIRectTest, PointsAreTestedOnTheRectangleAsItIsTurnedAndScaled) {
    // 100 x 50 units at the centre: 200 x 100 pixels around (500, 1000).
    UIRect& r = Element("Marker", &canvasObject, {{"sizeDelta", {100, 50}}, {"anchoredPosition", {0, 0}}});
    // Each point is 80 pixels from the centre, inside the long half of 100 and outside the short
    // half of 50, so a quarter turn swaps the two answers.
    const Vec2 alongX{580, 1000}, alongY{500, 1080};
    EXPECT_TRUE(r.ContainsScreenPoint(alongX));
    EXPECT_FALSE(r.ContainsScreenPoint(alongY));
    r.transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_FALSE(r.ContainsScreenPoint(alongX));
    EXPECT_TRUE(r.ContainsScreenPoint(alongY));
    const Rect turned = r.ScreenRect();
    EXPECT_NEAR(turned.x, 450, 1e-3f);
    EXPECT_NEAR(turned.y, 900, 1e-3f);
    EXPECT_NEAR(turned.width, 100, 1e-3f);
    EXPECT_NEAR(turned.height, 200, 1e-3f);
    r.transform().SetLocalEulerAngles({0, 0, 0});
    // At half scale the box is 100 x 50 pixels, from (450, 975) to (550, 1025), which leaves 580
    // outside.
    r.transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_FALSE(r.ContainsScreenPoint(alongX));
    EXPECT_TRUE(r.ContainsScreenPoint({540, 1020}));
    // Seen edge-on it covers nothing.
    r.transform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(r.ContainsScreenPoint({500, 1000}));
}

TEST(TextTest, PlainTextStripsKnownTagsOnly) {
    struct Case {
        const char* rich;
        const char* plain;
    };
    // A known tag goes even when it isn't closed, and a line break tag becomes a newline. A lone
    // less-than sign and an unknown tag stay as typed.
    const Case cases[] = {
        {"+1.5", "+1.5"},
        {"<b>+2</b>", "+2"},
        {"<color=#FF0000>Red</color> <size=40>big</size>", "Red big"},
        {"a<br>b", "a\nb"},
        {"1 < 2 and <unknown>", "1 < 2 and <unknown>"},
        {"<b>open", "open"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::StripTags(c.rich), c.plain) << c.rich;
    Text t;
    t.SetText("<i>x</i>");
    EXPECT_EQ(t.text(), "<i>x</i>");
    EXPECT_EQ(t.plainText(), "x");
    // With rich text off, the tags are ordinary characters and stay in the plain text.
    t.richText = false;
    EXPECT_EQ(t.plainText(), "<i>x</i>");
}

// The field keeps what was written to it, out of range or not; the limit to 0..1 is applied on
// reading.
TEST(ImageTest, FillAmountReadsClamped) {
    Image i;
    i.fillAmount = 1.5f;
    EXPECT_FLOAT_EQ(i.clampedFill(), 1);
    i.fillAmount = -0.5f;
    EXPECT_FLOAT_EQ(i.clampedFill(), 0);
    FieldsOf<Image>().Load(i, Json::parse(R"({"type": "Filled", "fillAmount": 0.25, "color": "#000000"})"), nullptr);
    EXPECT_EQ(i.type, ImageType::Filled);
    EXPECT_FLOAT_EQ(i.clampedFill(), 0.25f);
    // An unknown enum name is an error and doesn't quietly leave the earlier type in place.
    EXPECT_THROW(FieldsOf<Image>().Load(i, Json::parse(R"({"type": "Radial"})"), nullptr), FieldError);
}

}  // namespace
