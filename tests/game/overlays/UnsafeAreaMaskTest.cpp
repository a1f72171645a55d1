/*
 * Checks how UnsafeAreaMask turns the screen's safe area into a margin in canvas units and sizes
 * its two side bars to it. MaskWorld builds the screen, the canvas and a mask with its bars; the
 * mask measures itself when the world is stepped, so its results are read after that. The
 * measurement is made once and kept. The later tests take away the screen or the canvas, or add a
 * second mask, to pin down what happens then.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/overlays/UnsafeAreaMask.h"
#include "support/TestWorld.h"

using namespace engine;
using game::UnsafeAreaMask;

namespace {

// A world with a screen, its canvas and a mask over the canvas.
struct MaskWorld {
    World world{testing_support::TestOptions()};

    // A screen of `width` x `height` pixels whose safe area leaves `left` and `right` pixels
    // at the sides, and a screen canvas of `scale` pixels per unit.
    Canvas& MakeScreen(int width, int height, float left, float right, float scale) {
        Screen& screen = Screen::Of(world);
        screen.SetSize(width, height);
        // The width is what remains between the margins: 2400 pixels with 100 on the left and none
        // on the right give 2300.
        screen.SetSafeArea({left, 0, static_cast<float>(width) - left - right, static_cast<float>(height)});
        SceneObject& o = world.CreateObject("Canvas");
        auto& canvas = o.AddComponent<Canvas>();
        canvas.scaleFactor = scale;
        canvas.Refresh();
        return canvas;
    }

    Image& MakeBar(const std::string& name, SceneObject& parent, float anchorX) {
        SceneObject& o = world.CreateObject(name, &parent);
        auto& rect = o.AddComponent<UIRect>();
        rect.anchorMin = {anchorX, 0};
        rect.anchorMax = {anchorX, 1};
        // The pivot lies on the same edge as the anchors, so a bar that gets wider grows inward
        // from the side of the screen.
        rect.pivot = {anchorX, 0.5f};
        // Width starts at 0 for the mask to fill in; the 30 is there to show that the height is
        // not overwritten.
        rect.sizeDelta = {0, 30};
        return o.AddComponent<Image>();
    }

    // The canvas may be null, to leave the mask to find one itself. The fields are set after the
    // component is added, so the world must not be stepped before this returns.
    UnsafeAreaMask& MakeMask(Canvas* canvas, SceneObject& parent) {
        SceneObject& o = world.CreateObject("UnsafeAreaMask", &parent);
        o.AddComponent<UIRect>();
        SceneObject& origin = world.CreateObject("Origin", &o);
        auto& originRect = origin.AddComponent<UIRect>();
        Image& left = MakeBar("Left", o, 0);
        Image& right = MakeBar("Right", o, 1);
        auto& mask = o.AddComponent<UnsafeAreaMask>();
        mask.canvas = canvas;
        mask.originTrans = &originRect;
        mask.leftMask = &left;
        mask.RightMask = &right;
        return mask;
    }
    static float BarWidth(const Ref<UIGraphic>& bar) { return bar->GetComponent<UIRect>()->sizeDelta.x; }
};

// The fixture is itself a MaskWorld, so tests call its helpers directly; the table test makes a
// separate one per case.
class UnsafeAreaMaskTest : public ::testing::Test, protected MaskWorld {};

TEST_F(UnsafeAreaMaskTest, MeasuresTheWiderSideMarginInCanvasUnits) {
    struct Case {
        const char* name;
        int width, height;
        float left, right, scale;
        bool masked;
        // The wider margin in pixels divided by the scale: 141 / 3 is 47, and 30 / 0.5 is 60. One
        // pixel at scale 2 is half a unit, which is below one and counts as no margin.
        float maskWidth;
    } cases[] = {
        {"portrait, no cut-outs", 1080, 1920, 0, 0, 1, false, 0},
        {"portrait, rounded corners", 1080, 1920, 60, 60, 1, true, 60},
        {"portrait, scaled canvas", 540, 960, 30, 30, 0.5f, true, 60},
        {"landscape, notch on both sides", 2532, 1170, 141, 141, 3, true, 47},
        {"landscape, notch on the left only", 2400, 1080, 100, 0, 2, true, 50},
        {"landscape, notch on the right only", 2400, 1080, 0, 100, 2, true, 50},
        {"landscape, no cut-outs", 1920, 1080, 0, 0, 2, false, 0},
        {"below one canvas unit", 1920, 1080, 1, 1, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A mask is dropped when its world already has one, so the cases cannot share a world.
        MaskWorld m;
        Canvas& canvas = m.MakeScreen(c.width, c.height, c.left, c.right, c.scale);
        UnsafeAreaMask& mask = m.MakeMask(&canvas, canvas.sceneObject());
        testing_support::Step(m.world);
        EXPECT_EQ(mask.IsMasked(), c.masked);
        // Without a margin the mask switches its whole object off.
        EXPECT_EQ(mask.sceneObject().activeSelf(), c.masked);
        EXPECT_FLOAT_EQ(mask.MaskWidth(), c.maskWidth);
        // The same margin as a share of the screen width: 47 units at scale 3 are 141 of 2532
        // pixels, about 0.056.
        EXPECT_FLOAT_EQ(mask.MaskViewPortWidth(), c.maskWidth * c.scale / static_cast<float>(c.width));
        if (c.masked) {
            EXPECT_FLOAT_EQ(BarWidth(mask.leftMask), c.maskWidth);
            // Both bars get the wider margin, even where the cut-out is on one side.
            EXPECT_FLOAT_EQ(BarWidth(mask.RightMask), c.maskWidth);
            EXPECT_FLOAT_EQ(mask.leftMask->GetComponent<UIRect>()->sizeDelta.y, 30);  // height kept
            // The reference point sits on the inner edge of the left bar, in screen pixels.
            EXPECT_FLOAT_EQ(mask.originTrans->transform().position().x, c.maskWidth * c.scale);
        }
    }
}

TEST_F(UnsafeAreaMaskTest, TheMaskStaysAsMeasuredForTheRun) {
    Canvas& canvas = MakeScreen(2400, 1080, 100, 100, 2);
    UnsafeAreaMask& mask = MakeMask(&canvas, canvas.sceneObject());
    testing_support::Step(world);
    ASSERT_FLOAT_EQ(mask.MaskWidth(), 50);
    // The margin disappears after the measurement, yet the mask must go on reporting 50.
    Screen::Of(world).SetSafeArea({0, 0, 2400, 1080});
    testing_support::Step(world, 3);
    EXPECT_TRUE(mask.IsMasked());
    EXPECT_FLOAT_EQ(mask.MaskWidth(), 50);
}

TEST_F(UnsafeAreaMaskTest, AWorldWithoutAScreenHasNoMargin) {
    SceneObject& o = world.CreateObject("Canvas");
    // The canvas is made by hand because MakeScreen calls Screen::Of, which would bring a Screen
    // into the world.
    auto& canvas = o.AddComponent<Canvas>();
    UnsafeAreaMask& mask = MakeMask(&canvas, o);
    testing_support::Step(world);
    EXPECT_FALSE(mask.IsMasked());
    EXPECT_EQ(world.GetSystem<Screen>(), nullptr);  // measured without making one mid-frame
}

TEST_F(UnsafeAreaMaskTest, TheCanvasAboveServesWhenNoneIsSet) {
    Canvas& canvas = MakeScreen(2400, 1080, 120, 120, 2);
    UnsafeAreaMask& mask = MakeMask(nullptr, canvas.sceneObject());
    testing_support::Step(world);
    // The mask uses the scale of its parent's canvas: 120 pixels / 2 is 60.
    EXPECT_FLOAT_EQ(mask.MaskWidth(), 60);
}

TEST_F(UnsafeAreaMaskTest, WithoutAnyCanvasTheMaskIsOffAndSaysSo) {
    Screen::Of(world).SetSize(2400, 1080);
    // The screen does have a margin of 100 pixels on both sides, so the zeros below come from the
    // lack of a canvas.
    Screen::Of(world).SetSafeArea({100, 0, 2200, 1080});
    SceneObject& root = world.CreateObject("Root");
    // Starts capturing before the mask is made, so an error logged at any point of its setup is
    // caught.
    LogCapture log;
    UnsafeAreaMask& mask = MakeMask(nullptr, root);
    testing_support::Step(world);
    EXPECT_FALSE(mask.IsMasked());
    EXPECT_FLOAT_EQ(mask.MaskWidth(), 0);
    EXPECT_FLOAT_EQ(mask.MaskViewPortWidth(), 0);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "on 'UnsafeAreaMask': no canvas"));
}

TEST_F(UnsafeAreaMaskTest, ASecondMaskIsDropped) {
    Canvas& canvas = MakeScreen(2400, 1080, 100, 100, 2);
    UnsafeAreaMask& first = MakeMask(&canvas, canvas.sceneObject());
    MakeMask(&canvas, canvas.sceneObject());
    testing_support::Step(world);
    // The mask made first stays the instance, and after the step the other component can no longer
    // be found in the world.
    EXPECT_EQ(UnsafeAreaMask::Instance(), &first);
    EXPECT_EQ(world.FindObjectsOfType<UnsafeAreaMask>().size(), 1u);
}

}  // namespace
