/*
 * Plays scripted mouse and finger input through TouchUtil and compares what it reads as in fixed
 * steps and in frame updates. A test queues events and runs a frame with a chosen number of fixed
 * steps; the probe records phase and position from FixedUpdate and Update into separate lists,
 * which ExpectSeen compares entry by entry. Probe and world live for a whole test, so lists are
 * cleared between scenarios, and each scenario has to end with its press released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/characters/TouchUtil.h"
#include "support/TestWorld.h"

using namespace engine;
using TouchUtility::GodPhase;
using TouchUtility::TouchUtil;
using Source = TouchUtil::Source;

namespace {

struct Seen {
    GodPhase phase;
    Vec3 position;
};

// What the touch reads as, in each fixed step and in each frame's update.
class TouchUtilProbe : public Component {
public:
    Source source = Source::Mouse;
    std::vector<Seen> steps, frames;
    void FixedUpdate() override {
        const Vec3 p = TouchUtil::GetPosition(world(), source);
        steps.push_back({TouchUtil::GetPhase(world(), source), p});
    }
    void Update() override {
        const Vec3 p = TouchUtil::GetPosition(world(), source);
        frames.push_back({TouchUtil::GetPhase(world(), source), p});
    }
};

enum class Ev { Down, Move, Up };
struct Happening {
    Ev ev;
    Vec2 at;
};

// Button 0 and finger 4 stay the same for down, move and up, so the three events belong to one
// press. Up is returned after the switch, which leaves no path without a value.
InputEvent EventOf(Source source, const Happening& h) {
    const bool mouse = source == Source::Mouse;
    switch (h.ev) {
        case Ev::Down: return mouse ? InputEvent::MouseDown(0, h.at) : InputEvent::FingerDown(4, h.at);
        case Ev::Move: return mouse ? InputEvent::MouseMove(h.at) : InputEvent::FingerMove(4, h.at);
        case Ev::Up: break;
    }
    return mouse ? InputEvent::MouseUp(0, h.at) : InputEvent::FingerUp(4, h.at);
}

class TouchUtilTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    ScriptedInput* script = nullptr;
    TouchUtilProbe* probe = nullptr;

    void SetUp() override {
        auto s = std::make_unique<ScriptedInput>();
        script = s.get();
        // InputState takes ownership of the script here; the raw pointer kept above is usable only
        // as long as InputState keeps that source.
        InputState::Of(world).SetSource(std::move(s));
        InputState::Of(world).SetMouseIsFinger(false);
        probe = &world.CreateObject("Probe").AddComponent<TouchUtilProbe>();
        world.StepFrame(0);
    }
    // One frame with `steps` fixed steps (0, 1 or 2), after queueing `input` for it.
    void Frame(Source source, const std::vector<Happening>& input, int steps) {
        for (const Happening& h : input) script->Add(EventOf(source, h));
        // One fixed step per 0.02 s: 2 steps make a frame of 0.04 s, and 0 makes a frame in which
        // no time passes, so only Update reads the touch.
        world.StepFrame(0.02f * static_cast<float>(steps));
    }
    static void ExpectSeen(const std::vector<Seen>& seen, const std::vector<Seen>& expected) {
        // The size check guards expected[i] below. It ends only this helper, and the calling test
        // carries on.
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[i].phase, expected[i].phase);
            EXPECT_EQ(seen[i].position, expected[i].position);
        }
    }
    // A screen canvas with one box of UI at (0, 0)-(200, 200) pixels.
    void MakeUIBox() {
        Screen::Of(world).SetSize(1000, 2000);
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.SetActive(false);
        canvas.AddComponent<Canvas>();
        canvas.SetActive(true);
        SceneObject& box = world.CreateObject("Box", &canvas);
        box.SetActive(false);
        UIRect& rect = box.AddComponent<UIRect>();
        // With both anchors and the pivot in one corner, sizeDelta is the full size, and the zero
        // offset set below puts the box at the origin. A press at (100, 100) hits it, one at (500,
        // 500) misses.
        rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(0);
        rect.sizeDelta = {200, 200};
        box.AddComponent<Image>();
        box.SetActive(true);
        rect.SetAnchoredPosition({0, 0});
    }
};

TEST_F(TouchUtilTest, EveryPressAndReleaseReachesTheSteps) {
    const GodPhase held[] = {GodPhase::Moved, GodPhase::Stationary};  // the mouse knows no stillness
    for (const Source source : {Source::Mouse, Source::Touch}) {
        SCOPED_TRACE(source == Source::Mouse ? "mouse" : "touch");
        // Needed for one entry below, the second step of the frame that presses at (50, 50): the
        // pointer has not moved, which the mouse reports as Moved and a finger as Stationary.
        const GodPhase still = held[source == Source::Mouse ? 0 : 1];
        probe->source = source;
        probe->steps.clear();
        // A press in a frame without a step begins at the next step, where it went down.
        Frame(source, {{Ev::Down, {300, 400}}}, 0);
        Frame(source, {{Ev::Move, {300, 450}}}, 1);
        // No input, yet this step has news: the one before reported Began at (300, 400), so the
        // move to (300, 450) made in that same frame is seen only now.
        Frame(source, {}, 1);
        Frame(source, {{Ev::Up, {300, 470}}}, 1);
        // A tap between two steps still reaches two of them.
        Frame(source, {{Ev::Down, {10, 20}}}, 0);
        Frame(source, {{Ev::Up, {160, 20}}}, 0);
        Frame(source, {}, 1);
        // The press is long over, but the step before showed Began at (10, 20), so the release at
        // (160, 20) is held back for this one.
        Frame(source, {}, 1);
        // A frame of two steps shows its press to the first one only.
        Frame(source, {{Ev::Down, {50, 50}}}, 2);
        Frame(source, {{Ev::Up, {50, 50}}}, 2);
        ExpectSeen(probe->steps, {{GodPhase::Began, {300, 400, 0}},
                                  {GodPhase::Moved, {300, 450, 0}},
                                  {GodPhase::Ended, {300, 470, 0}},
                                  {GodPhase::Began, {10, 20, 0}},
                                  {GodPhase::Ended, {160, 20, 0}},
                                  {GodPhase::Began, {50, 50, 0}},
                                  {still, {50, 50, 0}},
                                  {GodPhase::Ended, {50, 50, 0}},
                                  {GodPhase::None, {0, 0, 0}}});
    }
}

TEST_F(TouchUtilTest, OutsideTheStepsTheFramesMouseIsRead) {
    probe->frames.clear();
    Frame(Source::Mouse, {{Ev::Down, {10, 10}}}, 0);
    EXPECT_EQ(TouchUtil::prebPosition, Vec3(10, 10, 0));
    EXPECT_EQ(TouchUtil::GetDeltaPosition(world, Source::Mouse), Vec3(0));
    Frame(Source::Mouse, {{Ev::Move, {15, 30}}}, 0);
    // The probe has already read the position in this frame, and the delta is still (15, 30) minus
    // the press point (10, 10), so a plain position read does not move the reference point.
    EXPECT_EQ(TouchUtil::GetDeltaPosition(world, Source::Mouse), Vec3(5, 20, 0));
    EXPECT_EQ(TouchUtil::GetDeltaPosition(world, Source::Mouse), Vec3(0)) << "measured from the last read";
    Frame(Source::Mouse, {{Ev::Up, {20, 30}}}, 0);
    Frame(Source::Mouse, {{Ev::Move, {90, 90}}}, 0);
    EXPECT_EQ(TouchUtil::GetDeltaPosition(world, Source::Mouse), Vec3(0)) << "no button, no delta";
    ExpectSeen(probe->frames, {{GodPhase::Began, {10, 10, 0}},
                               {GodPhase::Moved, {15, 30, 0}},
                               {GodPhase::Ended, {20, 30, 0}},
                               {GodPhase::None, {0, 0, 0}}});
}

TEST_F(TouchUtilTest, APressOnTheUIReadsAsNoTouchUntilItLifts) {
    MakeUIBox();
    for (const Source source : {Source::Mouse, Source::Touch}) {
        SCOPED_TRACE(source == Source::Mouse ? "mouse" : "touch");
        probe->source = source;
        probe->steps.clear();
        probe->frames.clear();
        // Held on the UI and dragged off it: nothing, in steps or frames.
        Frame(source, {{Ev::Down, {100, 100}}}, 1);
        Frame(source, {{Ev::Move, {600, 900}}}, 1);
        Frame(source, {{Ev::Up, {600, 900}}}, 1);
        // A tap on the UI whose press and release both come before any step.
        Frame(source, {{Ev::Down, {50, 50}}}, 0);
        Frame(source, {{Ev::Up, {50, 50}}}, 0);
        Frame(source, {}, 1);
        Frame(source, {}, 1);
        const Seen none{GodPhase::None, {0, 0, 0}};
        // Three steps from the drag and two after the tap. The drag's later points lie outside the
        // box, so it is where the press began that counts.
        ExpectSeen(probe->steps, {none, none, none, none, none});
        for (const Seen& s : probe->frames) EXPECT_EQ(s.phase, GodPhase::None);
        // The next press beside the UI is the game's again.
        probe->steps.clear();
        Frame(source, {{Ev::Down, {500, 500}}}, 1);
        Frame(source, {{Ev::Up, {500, 500}}}, 1);
        ExpectSeen(probe->steps, {{GodPhase::Began, {500, 500, 0}}, {GodPhase::Ended, {500, 500, 0}}});
        EXPECT_EQ(probe->frames.back().phase, GodPhase::Ended);
    }
}

}  // namespace
