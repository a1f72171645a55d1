/*
 * Checks that interface elements are moved in from the unsafe strips at the left and right of the
 * screen. An UnsafeAreaMask on one canvas provides the margin, and an UnsafeAreaAnchor takes it as
 * its padding and applies it to the children of its canvas or, with IsSelfOnly, to its own
 * element. A test sets the safe area, makes mask, elements and anchors, and then steps the world,
 * because the insets are applied once the objects start. Most expected places come from one fixed
 * layout, whose offsets are easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "game/overlays/UnsafeAreaAnchor.h"
#include "game/overlays/UnsafeAreaMask.h"
#include "support/TestWorld.h"

using namespace engine;
using game::UnsafeAreaAnchor;
using game::UnsafeAreaMask;

namespace {

// Three elements and a plain object under a canvas: stretched across the width, pinned left,
// pinned right and centred, each 10 units off its anchor.
struct Layout {
    Canvas* canvas = nullptr;
    UIRect* stretched = nullptr;
    UIRect* left = nullptr;
    UIRect* right = nullptr;
    UIRect* centred = nullptr;
    // Has no UIRect, so there is nothing an inset could apply to, and its position has to stay as
    // it is.
    SceneObject* plain = nullptr;
};

class UnsafeAreaAnchorTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};

    // A 1080x1920 screen at one pixel per unit with `margin` pixels unsafe at each side.
    void SetMargin(float margin) {
        Screen& screen = Screen::Of(world);
        screen.SetSize(1080, 1920);
        // Given as x, y, width and height: a margin of 40 leaves a width of 1000, from x = 40 to x
        // = 1040.
        screen.SetSafeArea({margin, 0, 1080 - 2 * margin, 1920});
    }

    Canvas& MakeCanvas(const std::string& name) {
        auto& canvas = world.CreateObject(name).AddComponent<Canvas>();
        // One pixel per unit makes the margin in pixels and the inset in canvas units the same
        // number.
        canvas.scaleFactor = 1;
        canvas.Refresh();
        return canvas;
    }

    UnsafeAreaMask& MakeMask() {
        Canvas& canvas = MakeCanvas("MaskCanvas");
        SceneObject& o = world.CreateObject("UnsafeAreaMask", &canvas.sceneObject());
        o.AddComponent<UIRect>();
        auto& mask = o.AddComponent<UnsafeAreaMask>();
        mask.canvas = &canvas;
        return mask;
    }

    // Equal anchors make a pinned element, different ones a stretched element; size and position
    // below are chosen by that.
    UIRect& MakeElement(const std::string& name, SceneObject& parent, float anchorMinX, float anchorMaxX) {
        auto& rect = world.CreateObject(name, &parent).AddComponent<UIRect>();
        rect.anchorMin = {anchorMinX, 0.5f};
        rect.anchorMax = {anchorMaxX, 0.5f};
        // For a pinned element this is the width itself, 100. For a stretched one it is the
        // difference from the parent's width: -20 leaves 10 free on each side.
        rect.sizeDelta = {anchorMinX == anchorMaxX ? 100.0f : -20.0f, 50};
        // The 10 units point inward: -10 for an element pinned right, +10 for one pinned left. The
        // centred one is not above 0.5, so it gets +10 too. The 7 in y is there to show later that
        // the height on the screen did not change.
        rect.SetAnchoredPosition({anchorMinX == anchorMaxX ? (anchorMinX > 0.5f ? -10.0f : 10.0f) : 0.0f, 7});
        return rect;
    }

    Layout MakeLayout(const std::string& name) {
        Layout l;
        l.canvas = &MakeCanvas(name);
        SceneObject& root = l.canvas->sceneObject();
        l.stretched = &MakeElement("Stretched", root, 0, 1);
        l.left = &MakeElement("Left", root, 0, 0);
        l.right = &MakeElement("Right", root, 1, 1);
        l.centred = &MakeElement("Centred", root, 0.5f, 0.5f);
        l.plain = &world.CreateObject("Plain", &root);
        l.plain->transform().SetLocalPosition({3, 4, 0});
        return l;
    }

    // The element's left and right offsets and its anchored x.
    static void ExpectPlace(const UIRect& r, float offsetMinX, float offsetMaxX, float x) {
        EXPECT_FLOAT_EQ(r.offsetMin().x, offsetMinX);
        EXPECT_FLOAT_EQ(r.offsetMax().x, offsetMaxX);
        EXPECT_FLOAT_EQ(r.anchoredPosition().x, x);
        // The margins lie at the sides, so vertical place and height must keep the values
        // MakeElement gave them.
        EXPECT_FLOAT_EQ(r.anchoredPosition().y, 7);
        EXPECT_FLOAT_EQ(r.sizeDelta.y, 50);
    }
    // Stretched loses `inset` on each side, the pinned ones move inward by it, centred stays.
    static void ExpectInset(const Layout& l, float inset) {
        {
            SCOPED_TRACE("stretched");
            // With an inset of 40 the offsets go from 10 and -10 to 50 and -50. Both sides give
            // way equally, so the anchored x stays 0.
            ExpectPlace(*l.stretched, 10 + inset, -10 - inset, 0);
        }
        {
            SCOPED_TRACE("pinned left");
            // The element is 100 wide around x = 10, so its edges are at -40 and 60. An inset of
            // 40 moves them to 0 and 100: it is shifted and keeps its width.
            ExpectPlace(*l.left, -40 + inset, 60 + inset, 10 + inset);
        }
        {
            SCOPED_TRACE("pinned right");
            // The mirror image: edges at -60 and 40 around x = -10 go to -100 and 0 with an inset
            // of 40.
            ExpectPlace(*l.right, -60 - inset, 40 - inset, -10 - inset);
        }
        {
            SCOPED_TRACE("centred");
            ExpectPlace(*l.centred, -40, 60, 10);
        }
        EXPECT_EQ(l.plain->transform().localPosition(), Vec3(3, 4, 0));
    }
};

TEST_F(UnsafeAreaAnchorTest, ACanvasAnchorInsetsItsChildrenByTheMargin) {
    SetMargin(40);
    MakeMask();
    const Layout l = MakeLayout("Dialog");
    // IsSelfOnly is left alone here, so the anchor works on the children of its canvas and not on
    // its own element.
    auto& anchor = l.canvas->sceneObject().AddComponent<UnsafeAreaAnchor>();
    testing_support::Step(world);
    EXPECT_FLOAT_EQ(anchor.padding(), 40);
    ExpectInset(l, 40);
    testing_support::Step(world, 3);  // once only
    // An inset applied on every frame would have added up by now, to 80 after just one more.
    ExpectInset(l, 40);
}

// Objects start in the order they were made: an anchor may start before the mask has measured.
TEST_F(UnsafeAreaAnchorTest, TheInsetIsTheSameWhicheverStartsFirst) {
    for (const bool maskFirst : {true, false}) {
        SCOPED_TRACE(maskFirst ? "mask first" : "anchor first");
        // Each round needs a world of its own, since the order in which objects are made is what
        // it tries out.
        World w{testing_support::TestOptions()};
        Screen::Of(w).SetSize(1080, 1920);
        Screen::Of(w).SetSafeArea({24, 0, 1032, 1920});
        const auto makeMask = [&w] {
            auto& c = w.CreateObject("MaskCanvas").AddComponent<Canvas>();
            w.CreateObject("UnsafeAreaMask", &c.sceneObject()).AddComponent<UnsafeAreaMask>().canvas = &c;
        };
        if (maskFirst) makeMask();
        auto& canvas = w.CreateObject("Overlay").AddComponent<Canvas>();
        auto& rect = w.CreateObject("Bar", &canvas.sceneObject()).AddComponent<UIRect>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 0};
        // No width beyond the anchors means both offsets begin at 0, so what is read after the
        // step is the inset alone.
        rect.sizeDelta = {0, 10};
        canvas.sceneObject().AddComponent<UnsafeAreaAnchor>();
        if (!maskFirst) makeMask();
        testing_support::Step(w);
        EXPECT_FLOAT_EQ(rect.offsetMin().x, 24);
        EXPECT_FLOAT_EQ(rect.offsetMax().x, -24);
    }
}

TEST_F(UnsafeAreaAnchorTest, ASelfOnlyAnchorInsetsItsOwnElementUnderACanvas) {
    SetMargin(40);
    MakeMask();
    const Layout l = MakeLayout("Overlay");
    // The canvas carries no anchor this time. Each element brings its own, and the outcome has to
    // match that of one anchor on the canvas.
    for (UIRect* r : {l.stretched, l.left, l.right, l.centred}) r->sceneObject().AddComponent<UnsafeAreaAnchor>().IsSelfOnly = true;
    testing_support::Step(world);
    ExpectInset(l, 40);
}

// A stretched panel that shrinks takes what is pinned inside it along: a button pinned to its
// left or right side moves in with that side, one pinned to its middle stays.
TEST_F(UnsafeAreaAnchorTest, WhatIsPinnedInsideAShrinkingPanelMovesInWithItsSide) {
    SetMargin(40);
    MakeMask();
    Canvas& canvas = MakeCanvas("Hud");
    UIRect& panel = MakeElement("Panel", canvas.sceneObject(), 0, 1);
    // The panel alone has an anchor; the elements inside it have none and can move just by
    // following it.
    panel.sceneObject().AddComponent<UnsafeAreaAnchor>().IsSelfOnly = true;
    UIRect& left = MakeElement("Left", panel.sceneObject(), 0, 0);
    UIRect& right = MakeElement("Right", panel.sceneObject(), 1, 1);
    UIRect& centred = MakeElement("Centred", panel.sceneObject(), 0.5f, 0.5f);
    UIRect& inner = MakeElement("Inner", right.sceneObject(), 0, 0);  // below the pinned one, it rides along
    // Taken before the first step, while no anchor has applied its inset. The checks below compare
    // against these places.
    const Rect panelBefore = panel.ScreenRect(), leftBefore = left.ScreenRect(), rightBefore = right.ScreenRect(),
               centredBefore = centred.ScreenRect(), innerBefore = inner.ScreenRect();
    testing_support::Step(world);
    EXPECT_FLOAT_EQ(panel.ScreenRect().x, panelBefore.x + 40);
    // 40 units go on each side, so the panel is 80 narrower.
    EXPECT_FLOAT_EQ(panel.ScreenRect().width, panelBefore.width - 80);
    EXPECT_FLOAT_EQ(left.ScreenRect().x, leftBefore.x + 40);
    EXPECT_FLOAT_EQ(right.ScreenRect().x, rightBefore.x - 40);
    // Both sides move in by the same amount, which leaves the panel's middle where it was.
    EXPECT_FLOAT_EQ(centred.ScreenRect().x, centredBefore.x);
    // Pinned to the left side of its parent, yet it moves left by 40, because that parent is the
    // button that follows the panel's right side.
    EXPECT_FLOAT_EQ(inner.ScreenRect().x, innerBefore.x - 40);
    // Their own places, read against the panel, are the ones the data gave.
    EXPECT_FLOAT_EQ(left.anchoredPosition().x, 10);
    EXPECT_FLOAT_EQ(right.anchoredPosition().x, -10);
    EXPECT_FLOAT_EQ(left.ScreenRect().y, leftBefore.y);
}

// A child of an anchored canvas with an element anchor of its own is inset once, not twice.
TEST_F(UnsafeAreaAnchorTest, AnElementUnderAnAnchoredCanvasIsInsetOnce) {
    // Both orders are tried because objects start in the order they were made, and the element
    // must not be inset twice whichever anchor comes first.
    for (const bool canvasAnchorFirst : {true, false}) {
        SCOPED_TRACE(canvasAnchorFirst ? "canvas anchor first" : "element anchor first");
        World w{testing_support::TestOptions()};
        Screen::Of(w).SetSize(1080, 1920);
        Screen::Of(w).SetSafeArea({30, 0, 1020, 1920});
        auto& mc = w.CreateObject("MaskCanvas").AddComponent<Canvas>();
        w.CreateObject("UnsafeAreaMask", &mc.sceneObject()).AddComponent<UnsafeAreaMask>().canvas = &mc;
        auto& canvas = w.CreateObject("Overlay").AddComponent<Canvas>();
        auto& rect = w.CreateObject("Button", &canvas.sceneObject()).AddComponent<UIRect>();
        rect.anchorMin = rect.anchorMax = {0, 0.5f};
        rect.SetAnchoredPosition({20, 0});
        if (canvasAnchorFirst) canvas.sceneObject().AddComponent<UnsafeAreaAnchor>();
        rect.sceneObject().AddComponent<UnsafeAreaAnchor>().IsSelfOnly = true;
        if (!canvasAnchorFirst) canvas.sceneObject().AddComponent<UnsafeAreaAnchor>();
        testing_support::Step(w);
        // 20 from the element itself plus one margin of 30; a second inset would give 80.
        EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 50);
    }
}

// Margin and mask are both in place here, so that nothing moves is due to where the anchors sit.
TEST_F(UnsafeAreaAnchorTest, AnchorsInTheWrongPlaceChangeNothing) {
    SetMargin(40);
    MakeMask();
    {
        SCOPED_TRACE("self only, parent without a canvas");
        Canvas& canvas = MakeCanvas("Canvas");
        // Stands between the canvas and the elements. A self-only anchor needs the canvas on its
        // direct parent; one further up does not count.
        SceneObject& group = world.CreateObject("Group", &canvas.sceneObject());
        group.AddComponent<UIRect>();
        UIRect& stretched = MakeElement("Stretched", group, 0, 1);
        UIRect& left = MakeElement("Left", group, 0, 0);
        for (UIRect* r : {&stretched, &left}) r->sceneObject().AddComponent<UnsafeAreaAnchor>().IsSelfOnly = true;
        testing_support::Step(world);
        // The places MakeElement gave, with no inset: 10 and -10 for the stretched element, -40
        // and 60 for the pinned one.
        ExpectPlace(stretched, 10, -10, 0);
        ExpectPlace(left, -40, 60, 10);
    }
    {
        SCOPED_TRACE("children of an element that is no canvas");
        SceneObject& panel = world.CreateObject("Panel", &MakeCanvas("Outer").sceneObject());
        panel.AddComponent<UIRect>().sizeDelta = {500, 500};
        UIRect& child = MakeElement("Child", panel, 0, 0);
        // Without IsSelfOnly the anchor would move the children, but it does so just on an object
        // that is itself a canvas, and this panel is a plain element.
        panel.AddComponent<UnsafeAreaAnchor>();
        testing_support::Step(world);
        EXPECT_FLOAT_EQ(child.anchoredPosition().x, 10);
    }
}

TEST_F(UnsafeAreaAnchorTest, WithoutAMarginOrAMaskNothingMoves) {
    // Three ways to end up with a padding of 0: no unsafe strip at all, a strip of half a unit
    // that is dropped and not applied as 0.5, and a strip of 40 with no mask to provide it.
    struct Case {
        const char* name;
        float margin;
        bool mask;
    } cases[] = {
        {"a screen without cut-outs", 0, true},
        {"a margin below one canvas unit", 0.5f, true},
        {"no mask in the scene", 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w{testing_support::TestOptions()};
        Screen::Of(w).SetSize(1080, 1920);
        Screen::Of(w).SetSafeArea({c.margin, 0, 1080 - 2 * c.margin, 1920});
        if (c.mask) {
            auto& mc = w.CreateObject("MaskCanvas").AddComponent<Canvas>();
            w.CreateObject("UnsafeAreaMask", &mc.sceneObject()).AddComponent<UnsafeAreaMask>().canvas = &mc;
        }
        auto& canvas = w.CreateObject("Overlay").AddComponent<Canvas>();
        auto& rect = w.CreateObject("Bar", &canvas.sceneObject()).AddComponent<UIRect>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 0};
        rect.sizeDelta = {0, 10};
        auto& anchor = canvas.sceneObject().AddComponent<UnsafeAreaAnchor>();
        testing_support::Step(w);
        // The padding is checked along with the offsets, so the half unit has to be gone from the
        // anchor's own value too.
        EXPECT_FLOAT_EQ(anchor.padding(), 0);
        EXPECT_FLOAT_EQ(rect.offsetMin().x, 0);
        EXPECT_FLOAT_EQ(rect.offsetMax().x, 0);
        // An anchor made later, with the mask switched off, changes nothing either.
        auto& late = w.CreateObject("Late", &canvas.sceneObject()).AddComponent<UIRect>();
        late.anchorMin = late.anchorMax = {0, 0.5f};
        late.SetAnchoredPosition({0, 0});
        late.sceneObject().AddComponent<UnsafeAreaAnchor>().IsSelfOnly = true;
        // The late anchor was made after the first step, so it takes another one for it to start.
        testing_support::Step(w);
        EXPECT_FLOAT_EQ(late.anchoredPosition().x, 0);
    }
}

}  // namespace
