/*
 * Presses a LongPressButton with scripted mouse and finger events and checks in which frame it
 * calls its press, begin and end listeners. All three write to one log, which Step and Quiet empty
 * before running frames, so a result holds only what those frames caused. While the pointer stays
 * on the widget, a press ends either short, with press at the release, or long, with begin during
 * the hold and end at the release; monitoring() is true while that is still open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/LongPressButton.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using engine::InputEvent;
using Log = std::vector<std::string>;

// A 200 x 200 widget with a long-press button of 0.5 s, set as scene data sets it; frames of
// 0.02 s.
class LongPressButtonTest : public ui_testing::UIFixture {
protected:
    Log log;
    LongPressButton* button = nullptr;

    void SetUp() override {
        UIFixture::SetUp();
        engine::SceneObject& root = MakeCanvas("Canvas").sceneObject();
        // The box spans 100 to 300 both ways, so (200, 200) is its middle and (700, 700) lies well
        // outside.
        button = &Box("B", root, {100, 100, 200, 200}).AddComponent<LongPressButton>();
        engine::FieldsOf<LongPressButton>().Load(*button, engine::Json{{"LongPressDuration", 0.5}}, nullptr);
        button->AddPressListener([this] { log.push_back("press"); });
        button->AddBeginLongPressListener([this] { log.push_back("begin"); });
        button->AddEndLongPressListener([this] { log.push_back("end"); });
    }
    // Queues the event first, so the single frame run by Quiet is the one that takes it.
    Log Step(const InputEvent& e) {
        script->Add(e);
        return Quiet();
    }
    // Returns a copy, so a later call that clears the log does not change a result already taken.
    Log Quiet(int frames = 1) {
        log.clear();
        Frame(frames);
        return log;
    }
};

TEST_F(LongPressButtonTest, AShortPressCallsPressEventAtTheRelease) {
    Step(InputEvent::MouseDown(0, {200, 200}));
    EXPECT_TRUE(button->monitoring());
    EXPECT_TRUE(Quiet(10).empty());
    EXPECT_EQ(Step(InputEvent::MouseUp(0, {200, 200})), Log{"press"});
    EXPECT_FALSE(button->monitoring());
    EXPECT_FALSE(button->isLongTap());
}

TEST_F(LongPressButtonTest, TheLongPressBeginsInTheFrameTheHeldTimeReachesTheDuration) {
    Step(InputEvent::FingerDown(1, {200, 200}));  // frame 1; its own step does not count
    // Frames 2 to 25 add 24 steps of 0.02 s: 0.48 s. Frame 26 makes it 0.5 s.
    EXPECT_TRUE(Quiet(24).empty());
    EXPECT_FALSE(button->isLongTap());
    EXPECT_EQ(Quiet(), Log{"begin"});
    EXPECT_TRUE(button->isLongTap());
    EXPECT_FALSE(button->monitoring());
    EXPECT_TRUE(Quiet(20).empty());
    EXPECT_EQ(Step(InputEvent::FingerUp(1, {200, 200})), Log{"end"}) << "and no press";
    EXPECT_FALSE(button->isLongTap());
}

// Summing a step such as 1/60 in binary need not hit the duration exactly, and a sum just below it
// must not cost an extra frame. The expected frame is duration / step + 1, as the press's own
// frame adds no time: 0.1 s at 1/60 s is 6 steps, so frame 7.
TEST_F(LongPressButtonTest, ThePressTurnsLongOnTheStepThatCompletesTheDurationWhateverTheRounding) {
    struct Case {
        float duration;
        float step;
        int longFrame;  // counted from the press's frame, which is frame 1
    };
    // Frame rates whose steps are not exact in binary, and durations that are whole steps.
    const Case cases[] = {
        {1.0f, 1.0f / 60, 61},  {2.0f, 1.0f / 60, 121}, {0.5f, 1.0f / 60, 31}, {1.0f, 1.0f / 30, 31},
        {0.1f, 1.0f / 60, 7},   {1.0f, 0.02f, 51},      {3.0f, 0.02f, 151},    {10.0f, 1.0f / 60, 601},
        {1.0f, 1.0f / 120, 121}, {0.3f, 0.1f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s at steps of " << c.step << " s");
        engine::FieldsOf<LongPressButton>().Load(*button, engine::Json{{"LongPressDuration", c.duration}}, nullptr);
        script->Add(InputEvent::FingerDown(1, {200, 200}));
        int longFrame = 0;
        // The five extra frames let a late begin show its real frame number in the failure; 0
        // means it never came.
        for (int frame = 1; frame <= c.longFrame + 5 && longFrame == 0; ++frame) {
            log.clear();
            // Steps the world directly because each case needs its own step length instead of the
            // fixture's fixed one.
            world.StepFrame(c.step);
            if (!log.empty()) {
                EXPECT_EQ(log, Log{"begin"});
                longFrame = frame;
            }
        }
        EXPECT_EQ(longFrame, c.longFrame);
        script->Add(InputEvent::FingerUp(1, {200, 200}));
        EXPECT_EQ(Quiet(), Log{"end"});
    }
}

// Even a duration of zero is not met in the frame of the down event, so a press cannot begin and
// turn long at once. The release then gives end and no press.
TEST_F(LongPressButtonTest, ANoDurationPressIsLongInTheFrameAfterTheDownAtTheEarliest) {
    engine::FieldsOf<LongPressButton>().Load(*button, engine::Json{{"LongPressDuration", 0}}, nullptr);
    EXPECT_TRUE(Step(InputEvent::MouseDown(0, {200, 200})).empty());
    EXPECT_EQ(Quiet(), Log{"begin"});
    EXPECT_EQ(Step(InputEvent::MouseUp(0, {200, 200})), Log{"end"});
}

TEST_F(LongPressButtonTest, SlidingOffDropsThePressWithoutAnEvent) {
    struct Case {
        const char* what;
        int heldFrames;
    };
    // Once while pressed, once after it became long.
    const Case cases[] = {{"short", 5}, {"long", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Step(InputEvent::FingerDown(1, {200, 200}));
        Quiet(c.heldFrames);
        // Sliding off a long press gives no end event, so whoever heard begin is not told that the
        // hold is over.
        EXPECT_TRUE(Step(InputEvent::FingerMove(1, {700, 700})).empty());
        EXPECT_FALSE(button->isLongTap());
        EXPECT_FALSE(button->monitoring());
        EXPECT_TRUE(Quiet(40).empty()) << "the stopped timer stays stopped";
        // The release still reaches the widget and counts as a short press.
        EXPECT_EQ(Step(InputEvent::FingerUp(1, {700, 700})), Log{"press"});
    }
}

TEST_F(LongPressButtonTest, ANewPressStartsTheTimeAgain) {
    Step(InputEvent::FingerDown(1, {200, 200}));
    // Twenty frames hold the button for 0.4 s. If that time were kept, the second press would turn
    // long after about five frames instead of lasting through the 24 quiet ones below.
    Quiet(20);
    Step(InputEvent::FingerUp(1, {200, 200}));
    Step(InputEvent::FingerDown(1, {200, 200}));
    EXPECT_TRUE(Quiet(24).empty()) << "the earlier press's time is gone";
    EXPECT_EQ(Quiet(), Log{"begin"});
    Step(InputEvent::FingerUp(1, {200, 200}));
}

}  // namespace
