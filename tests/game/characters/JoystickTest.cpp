/*
 * Checks how the on-screen stick turns a touch into a knob offset held within its radius, and
 * where its ring and knob then stand on the screen. The first test runs a table of touches through
 * SetTouch on a joystick without a canvas; the second puts one on a scaled canvas, where the
 * radius is in canvas units and the touch in pixels.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasFit.h"
#include "engine/ui/UIRect.h"
#include "game/characters/Joystick.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(JoystickTest, TheKnobFollowsTheFingerUpToItsRadius) {
    World world(testing_support::TestOptions());
    auto& joystick = world.CreateObject("Joystick").AddComponent<game::Joystick>();
    EXPECT_FLOAT_EQ(joystick.radius, 80);
    struct Case {
        const char* what;
        float radius;
        Vec2 start, current, knob;
    };
    // The finger moves by (30, -40), a length of 50. A radius of 50 or more leaves that as it is;
    // a radius of 25 halves it to (15, -20).
    const Case cases[] = {
        {"within reach", 80, {500, 500}, {530, 460}, {30, -40}},
        {"on the rim", 50, {500, 500}, {530, 460}, {30, -40}},
        {"beyond: held to the rim, same direction", 25, {500, 500}, {530, 460}, {15, -20}},
        {"at the base", 80, {10, 10}, {10, 10}, {0, 0}},
        {"no radius: the knob stays home", 0, {0, 0}, {100, 0}, {0, 0}},
        {"a negative radius reads as none", -5, {0, 0}, {100, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        joystick.radius = c.radius;
        joystick.SetTouch(c.start, c.current);
        // The touch points are kept as given; only the knob's offset is limited.
        EXPECT_EQ(joystick.StartPoint(), c.start);
        EXPECT_EQ(joystick.CurrentPoint(), c.current);
        EXPECT_NEAR(joystick.KnobOffset().x, c.knob.x, 1e-4f);
        EXPECT_NEAR(joystick.KnobOffset().y, c.knob.y, 1e-4f);
    }
}

// On a canvas fitted to the screen the radius is in canvas units: on a screen half the layout's
// width the knob strays half as many pixels, and the ring and knob stand at the screen points.
TEST(JoystickTest, OnAFittedCanvasTheReachScalesAndTheCueStandsAtTheTouch) {
    World world(testing_support::TestOptions());
    Screen::Of(world).SetSize(540, 960);
    SceneObject& o = world.CreateObject("Joystick");
    // Kept inactive until the canvas, ring and knob are all in place, so that activation finds a
    // complete joystick.
    o.SetActive(false);
    o.AddComponent<Canvas>();
    o.AddComponent<CanvasFit>().referenceSize = {1080, 1920};
    auto& joystick = o.AddComponent<game::Joystick>();
    for (const char* name : {"Ring", "Knob"}) world.CreateObject(name, &o).AddComponent<UIRect>().sizeDelta = Vec2(60);
    joystick.ring = o.transform().Find("Ring")->sceneObject().GetComponent<UIRect>();
    joystick.knob = o.transform().Find("Knob")->sceneObject().GetComponent<UIRect>();
    joystick.SetTouch({100, 200}, {100, 400});  // while hidden: placed when shown
    o.SetActive(true);
    // 540 / 1080 and 960 / 1920 are both 0.5.
    EXPECT_FLOAT_EQ(o.GetComponent<Canvas>()->scaleFactor, 0.5f);
    EXPECT_EQ(joystick.ring->ScreenRect().center(), Vec2(100, 200));
    EXPECT_EQ(joystick.knob->ScreenRect().center(), Vec2(100, 240)) << "80 units are 40 pixels here";
    joystick.SetTouch({300, 300}, {310, 290});
    EXPECT_EQ(joystick.ring->ScreenRect().center(), Vec2(300, 300));
    // This touch moved about 14 pixels, within the reach of 40, so the knob stands right under the
    // finger.
    EXPECT_EQ(joystick.knob->ScreenRect().center(), Vec2(310, 290));
}

}  // namespace
