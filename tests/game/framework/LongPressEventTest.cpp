/*
 * Checks a long-press component that sits on the same object as an ordinary button. One log takes
 * the component's long and release events and the button's click, so their order is tested as
 * well. With a positive duration a press starts a timer, which either fires long or is cancelled
 * by the release or by sliding off. Once long has fired, the release no longer makes a click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/LongPressEvent.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using app_system::LongPressEvent;
using engine::InputEvent;

// A button of 200 x 200 pixels with a long-press component; frames of 0.02 s.
class LongPressEventTest : public ui_testing::UIFixture {
protected:
    std::vector<std::string> log;
    engine::Button* button = nullptr;
    LongPressEvent* press = nullptr;

    void SetUp() override {
        UIFixture::SetUp();
        engine::SceneObject& root = MakeCanvas("Canvas").sceneObject();
        button = &ButtonBox("B", root, {100, 100, 200, 200});
        // Duration is left at its default, which the held-press test shows to be one second.
        press = &button->sceneObject().AddComponent<LongPressEvent>();
        press->AddLongPressListener([this] { log.push_back("long"); });
        press->AddReleaseListener([this] { log.push_back("release"); });
        button->AddClickListener([this] { log.push_back("click"); });
    }
    // Runs the frame that reads the event, so the result includes that frame's timer step.
    std::vector<std::string> Step(const InputEvent& e) {
        script->Add(e);
        return Quiet();
    }
    std::vector<std::string> Quiet(int frames = 1) {
        log.clear();
        Frame(frames);
        return log;
    }
};

using Log = std::vector<std::string>;

TEST_F(LongPressEventTest, AShortPressReleasesOnceAndClicks) {
    EXPECT_TRUE(Step(InputEvent::MouseDown(0, {200, 200})).empty());
    EXPECT_TRUE(press->timing());
    EXPECT_TRUE(Quiet(19).empty());  // 0.4 s down
    EXPECT_EQ(Step(InputEvent::MouseUp(0, {200, 200})), (Log{"release", "click"}));
    EXPECT_FALSE(press->timing());
    // 60 frames are 1.2 s, longer than the default duration.
    EXPECT_TRUE(Quiet(60).empty()) << "the cancelled timer never fires";
}

TEST_F(LongPressEventTest, AHeldPressFiresAtItsDurationAndTheReleaseDoesNotClick) {
    Step(InputEvent::FingerDown(1, {200, 200}));
    // The press is read at the start of frame 1, before its step: one second of 0.02 s
    // frames is up at the end of frame 50.
    EXPECT_TRUE(Quiet(48).empty());
    EXPECT_TRUE(press->timing());
    EXPECT_EQ(Quiet(), Log{"long"});
    EXPECT_FALSE(press->timing());
    EXPECT_TRUE(Quiet(10).empty());
    EXPECT_EQ(Step(InputEvent::FingerUp(1, {200, 200})), Log{"release"}) << "no click after a long press";
}

TEST_F(LongPressEventTest, SlidingOffCancelsAndReleases) {
    Step(InputEvent::FingerDown(1, {200, 200}));
    // One press can give release twice, at the slide and at the up, so a listener must bear
    // repeats.
    EXPECT_EQ(Step(InputEvent::FingerMove(1, {700, 700})), Log{"release"});
    EXPECT_TRUE(Quiet(60).empty());
    EXPECT_EQ(Step(InputEvent::FingerUp(1, {700, 700})), Log{"release"}) << "the up still reaches the widget";
}

TEST_F(LongPressEventTest, NoDurationFiresAtTheDown) {
    // Zero and below skip the wait: long comes in the down's own frame.
    for (float d : {0.0f, -1.0f}) {
        SCOPED_TRACE(d);
        press->Duration = d;
        EXPECT_EQ(Step(InputEvent::MouseDown(0, {200, 200})), Log{"long"});
        EXPECT_EQ(Step(InputEvent::MouseUp(0, {200, 200})), Log{"release"});
    }
}

TEST_F(LongPressEventTest, TheTimerFollowsScaledTime) {
    world.time().SetTimeScale(0.5f);
    Step(InputEvent::MouseDown(0, {200, 200}));
    // At half speed a frame adds 0.01 s, so the down frame and these 98 make 0.99 s and the next
    // one completes the second.
    EXPECT_TRUE(Quiet(98).empty());
    EXPECT_EQ(Quiet(), Log{"long"});
    Step(InputEvent::MouseUp(0, {200, 200}));
}

}  // namespace
