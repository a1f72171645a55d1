#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class UIRectTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = MakeCanvas();

    Canvas& MakeCanvas() {
        Screen::Of(world).SetSize(1000, 2000);
        canvasObject.SetActive(false);
        Canvas& c = canvasObject.AddComponent<Canvas>();
        c.scaleFactor = 2;
        canvasObject.SetActive(true);
        return c;
    }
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
    EXPECT_EQ(r.rect(), (Rect{-100, -50, 100, 50}));
    // Canvas units (490, 980) from the bottom-left are pixels (980, 1960).
    const Vec3 p = r.transform().position();
    EXPECT_NEAR(p.x, 980, 1e-3f);
    EXPECT_NEAR(p.y, 1960, 1e-3f);
    EXPECT_EQ(r.offsetMin(), Vec2(-110, -70));
    EXPECT_EQ(r.offsetMax(), Vec2(-10, -20));
}

TEST_F(UIRectTest, StretchedAnchorsSizeFromTheParentAndOffsets) {
    UIRect& r = Element("Panel", &canvasObject, {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}});
    EXPECT_EQ(r.rect().size(), Vec2(500, 1000));
    r.SetOffsetMin({20, 30});
    r.SetOffsetMax({-20, -10});
    EXPECT_EQ(r.rect().size(), Vec2(460, 960));
    EXPECT_EQ(r.offsetMin(), Vec2(20, 30));
    EXPECT_EQ(r.offsetMax(), Vec2(-20, -10));
    // A child centred in the panel follows the panel's rectangle.
    UIRect& child = Element("Child", &r.sceneObject(),
                            {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}}, {"anchoredPosition", {0, 0}}});
    EXPECT_EQ(Vec2(child.transform().localPosition()), Vec2(-230, -480));
}

TEST_F(UIRectTest, MovingTheTransformMovesTheAnchoredPosition) {
    UIRect& r = Element("Row", &canvasObject, Json::object());
    r.transform().SetPosition({600, 1100, 0});  // a screen point, as a row placed over a character
    EXPECT_EQ(r.anchoredPosition(), Vec2(50, 50));
    SceneObject& copy = world.Instantiate(r.sceneObject(), &canvasObject);
    EXPECT_EQ(copy.GetComponent<UIRect>()->anchoredPosition(), Vec2(50, 50));  // not reset from data
}

TEST_F(UIRectTest, WorldCanvasIsSizedByItsRectAndStaysWhereItIsPut) {
    SceneObject& o = world.CreateObject("LifeRow");
    o.transform().SetPosition({3, 2, 1});
    o.SetActive(false);
    Canvas& c = o.AddComponent<Canvas>();
    c.renderMode = CanvasRenderMode::WorldSpace;
    UIRect& r = o.AddComponent<UIRect>();
    r.sizeDelta = {200, 100};
    o.SetActive(true);
    EXPECT_EQ(o.transform().position(), Vec3(3, 2, 1));
    EXPECT_EQ(c.size(), Vec2(200, 100));
    UIRect& fill = Element("Fill", &o, {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-20, -20}}});
    EXPECT_EQ(fill.rect().size(), Vec2(180, 80));
    // A screen canvas inside it is laid out as an element, not moved to the screen.
    SceneObject& inner = world.CreateObject("Inner", &o);
    inner.AddComponent<Canvas>();
    EXPECT_EQ(inner.transform().localPosition(), Vec3(0));
}

TEST(TextTest, PlainTextStripsKnownTagsOnly) {
    struct Case {
        const char* rich;
        const char* plain;
    };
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
    t.richText = false;
    EXPECT_EQ(t.plainText(), "<i>x</i>");
}

TEST(ImageTest, FillAmountReadsClamped) {
    Image i;
    i.fillAmount = 1.5f;
    EXPECT_FLOAT_EQ(i.clampedFill(), 1);
    i.fillAmount = -0.5f;
    EXPECT_FLOAT_EQ(i.clampedFill(), 0);
    FieldsOf<Image>().Load(i, Json::parse(R"({"type": "Filled", "fillAmount": 0.25, "color": "#000000"})"), nullptr);
    EXPECT_EQ(i.type, ImageType::Filled);
    EXPECT_FLOAT_EQ(i.clampedFill(), 0.25f);
    EXPECT_THROW(FieldsOf<Image>().Load(i, Json::parse(R"({"type": "Radial"})"), nullptr), FieldError);
}

}  // namespace
