/*
 * Feeds a joystick pairs of touch points and checks that the knob's offset is the drag from start
 * to current point, shortened to the radius when it is longer.
 */
#include <gtest/gtest.h>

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
    // The drag from (500, 500) to (530, 460) is (30, -40), 50 long: a radius of 80 or 50 leaves it
    // alone, while 25 halves it to (15, -20). With no drag there is no direction to scale, and the
    // offset has to be zero.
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
        EXPECT_EQ(joystick.StartPoint(), c.start);
        EXPECT_EQ(joystick.CurrentPoint(), c.current);
        EXPECT_NEAR(joystick.KnobOffset().x, c.knob.x, 1e-4f);
        EXPECT_NEAR(joystick.KnobOffset().y, c.knob.y, 1e-4f);
    }
}

}  // namespace
