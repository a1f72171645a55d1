/*
 * Checks the component that turns a screen density into the UI system's drag threshold and
 * switches multi-touch off. The fixture owns a world and a reference to that world's UI system,
 * where the tests read the results. Make activates the component as its last step, so a screen
 * density has to be set before the call.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/framework/EventSystemAdapter.h"
#include "support/TestWorld.h"

namespace {

using app_system::EventSystemAdapter;

class EventSystemAdapterTest : public ::testing::Test {
protected:
    engine::World world{testing_support::TestOptions()};
    engine::UISystem& ui = engine::UISystem::Of(world);

    EventSystemAdapter& Make(int baseDpi = 240, float factor = 7) {
        engine::SceneObject& o = world.CreateObject("EventSystem");
        // The object stays inactive while the fields are set, as activation runs the creation code
        // that reads them.
        o.SetActive(false);
        auto& a = o.AddComponent<EventSystemAdapter>();
        a.baseDpi = baseDpi;
        a.dpiDragScaleFactor = factor;
        o.SetActive(true);
        return a;
    }
};

TEST_F(EventSystemAdapterTest, TheThresholdScalesWithTheDensityAndRoundsHalvesToEven) {
    EventSystemAdapter& a = Make();
    struct Case {
        float dpi;
        int pixels;
    };
    // 120 -> 3.5 and 360 -> 10.5 go down and up to their even neighbours; 0 is unknown.
    const Case cases[] = {{0, 7}, {240, 7}, {120, 4}, {360, 10}, {480, 14}, {600, 18}, {440, 13}, {100, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The pixels are dpi / 240 * 7, rounded: 440 gives 12.83, so 13.
        a.SetPixelDragThreshold(c.dpi);
        EXPECT_EQ(ui.pixelDragThreshold(), c.pixels);
    }
}

TEST_F(EventSystemAdapterTest, OnCreationItTakesTheScreensDensityAndOneTouchAtATime) {
    struct Case {
        float dpi;
        int pixels;
    };
    // 160 / 240 * 7 is 4.67, which rounds to 5.
    const Case cases[] = {{480, 14}, {160, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        engine::Screen::Of(world).SetDpi(c.dpi);
        // Switched back on for each case, so the false below comes from the new component.
        ui.SetMultiTouchEnabled(true);
        const EventSystemAdapter& a = Make();
        EXPECT_EQ(a.eventSystem, &ui);
        EXPECT_EQ(ui.pixelDragThreshold(), c.pixels);
        EXPECT_FALSE(ui.multiTouchEnabled());
    }
}

TEST_F(EventSystemAdapterTest, ABaseDensityOfZeroIsReportedAndLeavesTheThreshold) {
    engine::Screen::Of(world).SetDpi(480);
    // 480 with the default base would give 14, so a 9 shows that nothing was written.
    ui.SetPixelDragThreshold(9);
    engine::LogCapture capture;
    Make(0);
    EXPECT_EQ(ui.pixelDragThreshold(), 9);
    EXPECT_TRUE(capture.ContainsSubstring(engine::LogLevel::Error, "'EventSystem': baseDpi must be above 0, not 0"));
}

}  // namespace
