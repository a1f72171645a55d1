/*
 * Checks that a full-screen touch screen swallows taps, runs its action for them and lets them
 * through again after Dismiss. The fixture puts a button under the overlay canvas, and its click
 * count tells whether a tap got past the cover. Show and Dismiss are static and work on the group
 * made in SetUp.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/ui/PointerEventTrigger.h"
#include "game/overlays/OverlayGroup.h"
#include "game/overlays/TouchScreen.h"
#include "tests/game/overlays/OverlayFixture.h"

using namespace engine;
using game::OverlayContainer;
using game::OverlayGroup;
using game::OverlayObject;
using game::TouchScreen;

namespace {

// A button on the scene's canvas under the group's overlay canvas, and a full-screen touch
// screen template, with or without its own trigger.
class TouchScreenTest : public overlay_testing::OverlayFixture {
protected:
    TouchScreen* screenTemplate = nullptr;
    int taps = 0;

    void SetUp() override {
        OverlayFixture::SetUp();
        Canvas& scene = MakeCanvas("Scene", 0);
        ButtonBox("Below", scene.sceneObject(), Rect{100, 100, 200, 200});
        MakeGroup();
        screenTemplate = &FullScreen<TouchScreen>("TouchScreen", *shelf);
        container->Templates = {Ref<OverlayObject>(screenTemplate)};
        group->Add(container);
    }
};

TEST_F(TouchScreenTest, EachTapRunsTheClickActionAndNoneReachesTheButtonBelow) {
    struct Case {
        const char* name;
        bool ownTrigger;
    };
    // The order matters: the trigger added for the second case stays on the template, so the case
    // without one has to run first.
    for (const Case& c : {Case{"template without a trigger", false}, Case{"template with its own", true}}) {
        SCOPED_TRACE(c.name);
        taps = 0;
        if (c.ownTrigger)
            screenTemplate->eventTrigger = Ref<PointerEventTrigger>(&screenTemplate->sceneObject().AddComponent<PointerEventTrigger>());
        LogCapture log;
        TouchScreen* screen = TouchScreen::Show([this] { ++taps; });
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "EventTrigger not found."), !c.ownTrigger);
        ASSERT_TRUE(screen->eventTrigger);
        EXPECT_EQ(&screen->eventTrigger->sceneObject(), &screen->sceneObject());
        // One trigger in both cases: a missing one is added, and one that came with the template
        // is not doubled.
        EXPECT_EQ(screen->sceneObject().GetComponents<PointerEventTrigger>().size(), 1u);

        Frame();
        Tap({150, 150});
        EXPECT_EQ(taps, 1);
        // Well outside the button's box, to show that the cover reacts over more than the button.
        Tap({700, 1500});
        EXPECT_EQ(taps, 2);
        EXPECT_EQ(clicks["Below"], 0);

        // A second Show is refused while one is up. Its action would add 100, so the count of 2
        // below also shows that it never ran.
        EXPECT_EQ(TouchScreen::Show([this] { taps += 100; }), nullptr);
        TouchScreen::Dismiss();
        EXPECT_EQ(group->Get<TouchScreen>(), nullptr);
        Frame();
        Tap({150, 150});
        EXPECT_EQ(taps, 2);
        EXPECT_EQ(clicks["Below"], 1);
        // Click counts would otherwise carry over into the next case.
        clicks.clear();
    }
}

TEST_F(TouchScreenTest, DismissWithNoTouchScreenOnlyWarns) {
    LogCapture log;
    TouchScreen::Dismiss();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "TouchScreen instans not found."));
    container->Templates.clear();
    EXPECT_EQ(TouchScreen::Show([this] { ++taps; }), nullptr);
}

}  // namespace
