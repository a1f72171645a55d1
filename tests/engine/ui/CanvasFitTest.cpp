/*
 * Checks how a canvas fit turns a screen size and a reference size into the canvas scale, and how
 * that scale reaches the elements on the canvas. The first tests call the static scale function
 * with plain numbers and need no world. The later ones run a world whose screen starts at 1000 x
 * 2000 pixels: a fit writes the canvas's scale factor, the canvas size becomes screen size divided
 * by scale, and pinned rectangles are placed in those units. Adding or activating a fit applies at
 * once, while a new screen size waits for the next frame. The last test builds the same components
 * from scene JSON and checks where load errors point.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/SceneLoader.h"
#include "engine/ui/CanvasFit.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;

namespace {

TEST(CanvasFitScale, FollowsWidthHeightOrABlendInLogSpace) {
    struct Case {
        Vec2 screen;
        float byWidth, byHeight, half;  // match 0, 1 and 0.5
    };
    // The blend is the geometric mean at match 0.5, not the average. For 1080 x 2340 the ratios
    // are 1080/1080 = 1 and 2340/1920 = 1.21875, and sqrt(1 * 1.21875) = 1.10397, where a plain
    // average would give 1.109. For 1920 x 1080 they are 1.7778 and 0.5625, whose product is 1, so
    // the scale is 1.
    const Case cases[] = {
        {{1080, 1920}, 1, 1, 1},                        // the reference itself
        {{540, 960}, 0.5f, 0.5f, 0.5f},                 // the same shape, smaller
        {{1440, 2560}, 4.0f / 3, 4.0f / 3, 4.0f / 3},  // the same shape, larger
        {{1080, 2340}, 1, 1.21875f, 1.1039701f},       // a taller phone
        {{1920, 1080}, 1.7777778f, 0.5625f, 1},        // landscape: the two sides swap
        {{2340, 1080}, 2.1666667f, 0.5625f, 1.1039701f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << " x " << c.screen.y);
        const Vec2 reference{1080, 1920};
        EXPECT_NEAR(CanvasFit::ScaleFor(c.screen, reference, 0), c.byWidth, 1e-5f);
        EXPECT_NEAR(CanvasFit::ScaleFor(c.screen, reference, 1), c.byHeight, 1e-5f);
        EXPECT_NEAR(CanvasFit::ScaleFor(c.screen, reference, 0.5f), c.half, 1e-5f);
        // Out of range, match is read clamped.
        EXPECT_FLOAT_EQ(CanvasFit::ScaleFor(c.screen, reference, -2), CanvasFit::ScaleFor(c.screen, reference, 0));
        EXPECT_FLOAT_EQ(CanvasFit::ScaleFor(c.screen, reference, 3), CanvasFit::ScaleFor(c.screen, reference, 1));
    }
    // A reference side below one pixel counts as one.
    EXPECT_FLOAT_EQ(CanvasFit::ScaleFor({1080, 1920}, {0, 1920}, 0), 1080);
    // The defaults match the width of a 1080 x 1920 reference. The test that adds a bare fit to a
    // live canvas relies on them for its expected scale.
    CanvasFit fit;
    EXPECT_EQ(fit.referenceSize, Vec2(1080, 1920));
    EXPECT_EQ(fit.match, 0);
    EXPECT_EQ(fit.mode, CanvasFitMode::MatchWidthOrHeight);
}

TEST(CanvasFitScale, ExpandKeepsTheWholeReferenceOnScreensOfAnyShape) {
    const Vec2 reference{1080, 1920};
    const Vec2 screens[] = {{1080, 1920}, {540, 960}, {1080, 2340}, {1920, 1080}, {2340, 1080},
                            {994, 1766}, {1536, 2048}, {777, 333},  {1, 5000}};
    for (const Vec2& screen : screens) {
        SCOPED_TRACE(::testing::Message() << screen.x << " x " << screen.y);
        // Expand has to come out as the smaller of the two side ratios. For 777 x 333 these are
        // 0.719 and 0.173, so the scale is 0.173 and the height is the side that touches. The
        // match of 0.3 must not show in the result.
        const float s = CanvasFit::ScaleFor(screen, reference, 0.3f, CanvasFitMode::Expand);
        // The reference fits on both sides and touches one of them.
        EXPECT_LE(reference.x * s, screen.x * (1 + 1e-5f));
        EXPECT_LE(reference.y * s, screen.y * (1 + 1e-5f));
        EXPECT_NEAR(std::max(reference.x * s / screen.x, reference.y * s / screen.y), 1, 1e-5f);
    }
}

class CanvasFitTest : public ui_testing::UIFixture {
protected:
    // The object stays inactive until the fit has its match, so the first scale, taken on
    // activation, already uses it. The screen size has to be set before this call for the same
    // reason.
    Canvas& FittedCanvas(float match) {
        SceneObject& o = world.CreateObject("Canvas");
        o.SetActive(false);
        Canvas& c = o.AddComponent<Canvas>();
        o.AddComponent<CanvasFit>().match = match;
        o.SetActive(true);
        return c;
    }
    // Anchors and pivot share one corner, so the offset is the distance in canvas units between
    // that corner of the element and the same corner of its parent. The offset is set only after
    // activation.
    UIRect& Pinned(SceneObject& parent, const char* name, Vec2 corner, Vec2 offset) {
        SceneObject& o = world.CreateObject(name, &parent);
        o.SetActive(false);
        UIRect& r = o.AddComponent<UIRect>();
        r.anchorMin = r.anchorMax = r.pivot = corner;
        r.sizeDelta = {100, 50};
        o.SetActive(true);
        r.SetAnchoredPosition(offset);
        return r;
    }
};

TEST_F(CanvasFitTest, TheCanvasTakesTheScaleAndANewScreenFromTheNextFrame) {
    Screen::Of(world).SetSize(540, 960);
    Canvas& canvas = FittedCanvas(1);
    EXPECT_FLOAT_EQ(canvas.scaleFactor, 0.5f);
    EXPECT_EQ(canvas.size(), Vec2(1080, 1920));
    SceneObject& root = canvas.sceneObject();
    UIRect& badge = Pinned(root, "Badge", {1, 1}, {-10, -20});
    UIRect& middle = Pinned(root, "Middle", {0.5f, 0.5f}, {30, 40});
    // At scale 0.5 the canvas is 1080 x 1920 units. The badge's upper right corner lies at (1070,
    // 1900) units, or (535, 950) pixels, and its 100 x 50 units cover 50 x 25 pixels, which puts
    // the lower left corner at (485, 925).
    EXPECT_EQ(badge.ScreenRect(), (Rect{485, 925, 50, 25}));

    Frame();
    Screen::Of(world).SetSize(1920, 1080);
    EXPECT_FLOAT_EQ(canvas.scaleFactor, 0.5f) << "not before the next frame";
    Frame();
    // With match 1 only the height counts: 1080/1920 = 0.5625. The canvas is then 1920/0.5625 =
    // 3413.33 units wide and still 1920 high.
    EXPECT_FLOAT_EQ(canvas.scaleFactor, 0.5625f);
    EXPECT_NEAR(canvas.size().x, 3413.3333f, 1e-2f);
    EXPECT_NEAR(canvas.size().y, 1920, 1e-3f);
    // Each element stays where its anchors pin it.
    EXPECT_NEAR(badge.anchoredPosition().x, -10, 1e-3f);
    EXPECT_NEAR(badge.anchoredPosition().y, -20, 1e-3f);
    const Rect pinned = badge.ScreenRect();
    EXPECT_NEAR(pinned.x + pinned.width, 1920 - 10 * 0.5625f, 1e-2f);
    EXPECT_NEAR(pinned.y + pinned.height, 1080 - 20 * 0.5625f, 1e-2f);
    EXPECT_NEAR(middle.ScreenRect().center().x, 960 + 30 * 0.5625f, 1e-2f);
    EXPECT_NEAR(middle.ScreenRect().center().y, 540 + 40 * 0.5625f, 1e-2f);

    // A change of match is taken up the same way.
    canvas.GetComponent<CanvasFit>()->match = 0;
    Frame();
    EXPECT_NEAR(canvas.scaleFactor, 1.7777778f, 1e-5f);
}

TEST_F(CanvasFitTest, WithoutAFitTheScaleFactorStandsAndStillFollowsItsChanges) {
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    Canvas& canvas = *root.GetComponent<Canvas>();
    UIRect& badge = Pinned(root, "Badge", {1, 1}, {-10, -20});
    canvas.scaleFactor = 2;
    Frame();
    // 1000 x 2000 pixels at scale 2 leave 500 x 1000 units. The badge's upper right corner is at
    // (490, 980) units, or (980, 1960) pixels, and its size doubles to 200 x 100.
    EXPECT_EQ(canvas.size(), Vec2(500, 1000));
    EXPECT_EQ(badge.ScreenRect(), (Rect{780, 1860, 200, 100}));
    // A fit added to the live canvas applies at once.
    root.AddComponent<CanvasFit>();
    EXPECT_NEAR(canvas.scaleFactor, 1000.0f / 1080, 1e-6f);
}

TEST_F(CanvasFitTest, SceneDataSetsFitsGroupsAndRayTargets) {
    auto objects = SceneLoader(world).ParseScene(R"({"objects": [
        {"name": "Hud", "components": [
            {"type": "Canvas", "sortingOrder": 2},
            {"type": "CanvasFit", "referenceSize": [720, 1280], "match": 0.5},
            {"type": "UIGroup", "alpha": 0.5, "interactable": false, "blocksRays": false}],
         "children": [{"name": "Count", "components": [
            {"type": "UIRect"}, {"type": "Text", "raycastTarget": false, "color": "#FF0000"}]}]}
    ]})",
                                                  "hud.json");
    ASSERT_EQ(objects.size(), 1u);
    // Attaching takes the parsed object over, so the vector's entry is spent and the returned
    // reference is the one to use. The fit has applied by then: the scale is checked below without
    // stepping a frame.
    SceneObject& hud = world.Attach(std::move(objects[0]));
    const auto* fit = hud.GetComponent<CanvasFit>();
    const auto* group = hud.GetComponent<UIGroup>();
    ASSERT_NE(fit, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(fit->referenceSize, Vec2(720, 1280));
    EXPECT_EQ(fit->match, 0.5f);
    EXPECT_EQ(group->alpha, 0.5f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRays);
    const auto* count = hud.transform().Find("Count")->sceneObject().GetComponent<Text>();
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(count->raycastTarget);
    EXPECT_EQ(count->color, (Color{1, 0, 0, 1}));
    EXPECT_NEAR(hud.GetComponent<Canvas>()->scaleFactor, CanvasFit::ScaleFor({1000, 2000}, {720, 1280}, 0.5f), 1e-6f);

    struct Bad {
        const char* components;
        const char* path;
    };
    // Wrong types, a vector that is too short and an unknown key must each raise a load error
    // whose JSON path names the exact key, not just its component.
    const Bad bad[] = {
        {R"([{"type": "CanvasFit", "match": "height"}])", "/objects/0/components/0/match"},
        {R"([{"type": "CanvasFit", "referenceSize": [1080]}])", "/objects/0/components/0/referenceSize"},
        {R"([{"type": "UIGroup", "blocksRays": 1}])", "/objects/0/components/0/blocksRays"},
        {R"([{"type": "Image", "raycastTarget": "no"}])", "/objects/0/components/0/raycastTarget"},
        {R"([{"type": "UIGroup", "fade": 1}])", "/objects/0/components/0/fade"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.components);
        try {
            SceneLoader(world).ParseScene(std::string(R"({"objects": [{"components": )") + b.components + "}]}", "bad.json");
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "bad.json");
            EXPECT_EQ(e.jsonPath(), b.path);
        }
    }
}

}  // namespace
