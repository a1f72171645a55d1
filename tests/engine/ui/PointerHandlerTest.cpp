/*
 * Checks which widget hears the down, up, exit and click of a press, and when a press turns into a
 * drag. Boxes are laid out on one canvas and Listen gives some of them a recorder. Step then sends
 * one input event through one frame and returns the "<object>:<event>" lines written in it. The
 * recorders share one log, so the order of events across widgets is part of what is compared.
 * Presses carry over from step to step, so a test that loops ends each round with a release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/PointerHandler.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Writes "<object>:<event>" for each pointer event it hears; can end the press at its down.
class PointerRecorder : public Component, public PointerHandler {
public:
    // Must be set before the first event, since Write uses it unchecked; Listen does so.
    Log* log = nullptr;
    bool clearAtDown = false;
    void OnPointerDown(PointerEvent& e) override {
        // Written before the press is cleared, so the down is logged whichever way clearAtDown is
        // set.
        Write("down");
        if (clearAtDown) e.ClearPressedObject();
    }
    void OnPointerUp(PointerEvent&) override { Write("up"); }
    void OnPointerExit(PointerEvent&) override { Write("exit"); }
    void OnPointerClick(PointerEvent&) override { Write("click"); }

private:
    void Write(const char* what) { log->push_back(sceneObject().name() + ":" + what); }
};

// Only the down is overridden, so a press makes it throw once, and the up and click pass without
// an exception.
class ThrowingHandler : public Component, public PointerHandler {
public:
    void OnPointerDown(PointerEvent&) override { throw std::runtime_error("no grip"); }
};

class PointerHandlerTest : public ui_testing::UIFixture {
protected:
    Log log;
    SceneObject* root = nullptr;

    void SetUp() override {
        UIFixture::SetUp();
        root = &MakeCanvas("Canvas").sceneObject();
    }
    // Returns the recorder so that a test can disable it or set clearAtDown.
    PointerRecorder& Listen(SceneObject& o) {
        auto& r = o.AddComponent<PointerRecorder>();
        r.log = &log;
        return r;
    }
    // The event reaches the UI in the next frame, which this runs; returns what it logged.
    Log Step(const InputEvent& e) {
        script->Add(e);
        return StepQuiet();
    }
    Log StepQuiet() {
        // Lines from earlier frames are dropped first, so an empty result means that nothing was
        // heard in this frame. Call it directly when the input is already queued.
        log.clear();
        Frame();
        return log;
    }
};

TEST_F(PointerHandlerTest, OnlyTheFrontMostWidgetHearsThePressInEitherSiblingOrder) {
    // A covers 100 to 300 and B 200 to 400 on both axes, so the point (250, 250) lies on both and
    // only their order decides.
    SceneObject& a = Box("A", *root, {100, 100, 200, 200});
    SceneObject& b = Box("B", *root, {200, 200, 200, 200});
    Listen(a);
    Listen(b);
    struct Case {
        const char* what;
        bool bFirst;
        const char* front;
    };
    const Case cases[] = {{"A then B", false, "B"}, {"B then A", true, "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The later sibling is in front, so making B the first one puts it behind A.
        if (c.bFirst) b.transform().SetAsFirstSibling();
        const std::string f = c.front;
        EXPECT_EQ(Step(InputEvent::FingerDown(1, {250, 250})), Log{f + ":down"});
        EXPECT_EQ(Step(InputEvent::FingerUp(1, {250, 250})), (Log{f + ":up", f + ":click"}));
    }
}

TEST_F(PointerHandlerTest, APressOnAPlainChildGraphicGoesToTheNearestHandlerAbove) {
    SceneObject& panel = Box("Panel", *root, {0, 0, 400, 400});
    // The label has no recorder. It covers 100 to 200, so (150, 150) hits it, while (350, 350)
    // hits only the panel.
    Box("Label", panel, {100, 100, 100, 100});
    Listen(panel);
    EXPECT_EQ(Step(InputEvent::MouseDown(0, {150, 150})), Log{"Panel:down"});
    // Sliding from the child onto the panel itself stays on the widget.
    script->Add(InputEvent::MouseMove({350, 350}));
    EXPECT_TRUE(StepQuiet().empty());
    EXPECT_EQ(Step(InputEvent::MouseUp(0, {350, 350})), (Log{"Panel:up", "Panel:click"}));
}

TEST_F(PointerHandlerTest, ExitComesInTheFrameThePointerLeavesAndOnlyOnce) {
    Listen(Box("A", *root, {100, 100, 200, 200}));
    // It has no recorder, but its graphic begins at x = 300, where A ends: 290 is still on A and
    // 310 is on this one.
    Box("Beside", *root, {300, 100, 200, 200});
    // The same steps run for the mouse and for finger 2, which must give the same events.
    for (int pointer : {UISystem::kMousePointer, 2}) {
        SCOPED_TRACE(pointer);
        const bool mouse = pointer == UISystem::kMousePointer;
        auto move = [&](Vec2 p) { return mouse ? InputEvent::MouseMove(p) : InputEvent::FingerMove(pointer, p); };
        EXPECT_EQ(Step(mouse ? InputEvent::MouseDown(0, {150, 150}) : InputEvent::FingerDown(pointer, {150, 150})),
                  Log{"A:down"});
        EXPECT_TRUE(Step(move({290, 150})).empty()) << "still on the widget";
        EXPECT_EQ(Step(move({310, 150})), Log{"A:exit"}) << "onto another graphic";
        EXPECT_TRUE(Step(move({150, 150})).empty()) << "coming back is no event";
        EXPECT_TRUE(Step(move({600, 600})).empty()) << "the press left once already";
        // Released off the widget: the up still reaches it, the click does not.
        EXPECT_EQ(Step(mouse ? InputEvent::MouseUp(0, {600, 600}) : InputEvent::FingerUp(pointer, {600, 600})),
                  Log{"A:up"});
    }
}

TEST_F(PointerHandlerTest, AClickNeedsTheReleaseOverTheWidgetItWentDownOn) {
    Listen(Box("A", *root, {100, 100, 200, 200}));
    Listen(Box("B", *root, {500, 100, 200, 200}));
    struct Case {
        const char* what;
        Vec2 releaseAt;
        Log atRelease;
    };
    // A spans x from 100 to 300 and B from 500 to 700. In the second case B is under the release
    // but hears nothing, because the press never belonged to it. A gets its exit before its up
    // even though no move was sent.
    const Case cases[] = {
        {"over the same widget", {200, 200}, {"A:up", "A:click"}},
        {"over another widget", {600, 200}, {"A:exit", "A:up"}},
        {"over nothing", {900, 900}, {"A:exit", "A:up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Step(InputEvent::FingerDown(4, {150, 150})), Log{"A:down"});
        // Let go where it is without a move first: the release point alone decides.
        EXPECT_EQ(Step(InputEvent::FingerUp(4, c.releaseAt)), c.atRelease);
    }
    // A press that was cancelled clicks nothing, wherever it ends.
    Step(InputEvent::FingerDown(4, {150, 150}));
    // The cancel comes at a point still on A, so it is the cancel alone that withholds the click.
    EXPECT_EQ(Step(InputEvent::FingerCancel(4, {150, 150})), Log{"A:up"});
}

TEST_F(PointerHandlerTest, AHandlerThatClearsThePressStopsTheButtonsClickToo) {
    Button& button = ButtonBox("A", *root, {100, 100, 200, 200});
    // The recorder sits on the button's own object, so one press concerns both of them.
    PointerRecorder& r = Listen(button.sceneObject());
    // The round without clearing runs first and shows that this press would otherwise click.
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        clicks.clear();
        r.clearAtDown = clear;
        Step(InputEvent::MouseDown(0, {150, 150}));
        EXPECT_EQ(Step(InputEvent::MouseUp(0, {150, 150})), clear ? Log{"A:up"} : (Log{"A:up", "A:click"}));
        EXPECT_EQ(clicks["A"], clear ? 0 : 1);
    }
}

TEST_F(PointerHandlerTest, APressDragsFromTheThresholdOn) {
    Box("A", *root, {0, 0, 1000, 1000});
    struct Case {
        int threshold;
        float moveBy;
        bool drags;
    };
    // The threshold itself already counts: with 10, a move of 9.9 does not drag and a move of 10
    // does. With 0 any real movement is enough.
    const Case cases[] = {{10, 9.9f, false}, {10, 10, true}, {4, 3, false}, {4, 4, true}, {0, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threshold) + " / " + std::to_string(c.moveBy));
        ui().SetPixelDragThreshold(c.threshold);
        Step(InputEvent::FingerDown(1, {500, 500}));
        // This holds for the threshold 0 as well: a press that has not moved is no drag.
        EXPECT_FALSE(ui().IsDragging(1));
        // Diagonally: the distance counts, not either axis alone.
        const float side = c.moveBy / std::sqrt(2.0f);
        // For a distance of 10 each axis moves by about 7.07, so a check of single axes against
        // the threshold would miss this drag.
        Step(InputEvent::FingerMove(1, {500 + side, 500 - side}));
        EXPECT_EQ(ui().IsDragging(1), c.drags);
        Step(InputEvent::FingerMove(1, {500, 500}));
        EXPECT_EQ(ui().IsDragging(1), c.drags) << "a drag stays a drag back at the start";
        // Ends the press, so the next case measures from a new starting point.
        Step(InputEvent::FingerUp(1, {500, 500}));
    }
}

TEST_F(PointerHandlerTest, WithMultiTouchOffOnlyTheFirstFingerReachesTheUI) {
    Listen(Box("A", *root, {100, 100, 200, 200}));
    Listen(Box("B", *root, {500, 100, 200, 200}));
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi);
        ui().SetMultiTouchEnabled(multi);
        EXPECT_EQ(Step(InputEvent::FingerDown(1, {150, 150})), Log{"A:down"});
        // Finger 2 presses B, where a press is heard when multi-touch is on, so an empty log can
        // only come from the setting.
        EXPECT_EQ(Step(InputEvent::FingerDown(2, {550, 150})), multi ? Log{"B:down"} : Log{});
        EXPECT_EQ(ui().PressTakenByUI(2), multi);
        // A finger whose down was refused stays unheard at its release too, and finger 1's press
        // goes on undisturbed.
        EXPECT_EQ(Step(InputEvent::FingerUp(2, {550, 150})), multi ? (Log{"B:up", "B:click"}) : Log{});
        EXPECT_EQ(Step(InputEvent::FingerUp(1, {150, 150})), (Log{"A:up", "A:click"}));
        // With the first finger up, the next one is the UI's again.
        EXPECT_EQ(Step(InputEvent::FingerDown(2, {550, 150})), Log{"B:down"});
        // Lifted again so that the next round begins with no finger down.
        Step(InputEvent::FingerUp(2, {550, 150}));
    }
}

TEST_F(PointerHandlerTest, ADisabledHandlerIsPassedOverForTheOneAbove) {
    SceneObject& panel = Box("Panel", *root, {0, 0, 400, 400});
    SceneObject& inner = Box("Inner", panel, {100, 100, 100, 100});
    Listen(panel);
    // Only the recorder is disabled. Inner's graphic is still there to be hit, and the search for
    // a handler goes on from it to the panel.
    Listen(inner).SetEnabled(false);
    EXPECT_EQ(Step(InputEvent::MouseDown(0, {150, 150})), Log{"Panel:down"});
    EXPECT_EQ(Step(InputEvent::MouseUp(0, {150, 150})), (Log{"Panel:up", "Panel:click"}));
}

TEST_F(PointerHandlerTest, AWidgetGoneBeforeTheReleaseHearsNothingMore) {
    SceneObject& a = Box("A", *root, {100, 100, 200, 200});
    Listen(a);
    EXPECT_EQ(Step(InputEvent::FingerDown(1, {150, 150})), Log{"A:down"});
    world.Destroy(a);
    EXPECT_TRUE(Step(InputEvent::FingerMove(1, {600, 600})).empty());
    // The release is at the point where the widget used to be, so its old place must not bring an
    // up or a click.
    EXPECT_TRUE(Step(InputEvent::FingerUp(1, {150, 150})).empty());
}

TEST_F(PointerHandlerTest, AHandlerThatThrowsIsLoggedAndTheOthersStillHear) {
    SceneObject& a = Box("A", *root, {100, 100, 200, 200});
    // Both handlers are on the same object, so the exception must neither keep the recorder from
    // its down nor end the press: the up and click below still come.
    a.AddComponent<ThrowingHandler>();
    Listen(a);
    engine::LogCapture capture;
    EXPECT_EQ(Step(InputEvent::MouseDown(0, {150, 150})), Log{"A:down"});
    EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Exception, "OnPointerDown on 'A': no grip"));
    EXPECT_EQ(Step(InputEvent::MouseUp(0, {150, 150})), (Log{"A:up", "A:click"}));
}

}  // namespace
