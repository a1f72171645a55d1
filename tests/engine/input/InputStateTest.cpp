/*
 * Checks how a stream of raw input events becomes the state that game code reads in a frame:
 * touches with phase, position and delta, and mouse buttons pressed, held or released. The fixture
 * gives InputState a ScriptedInput; a test queues events for coming frames, steps the world and
 * looks at the result. The frame number passed to Add counts from the next frame to run, so 0
 * means the very next step, also after frames have gone by. Many tests walk a table with one row
 * per frame, so rows and script frame numbers have to be changed together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class InputStateTest : public ::testing::Test {
protected:
    // Declared before input, because members are built in order and the reference below is looked
    // up in this world.
    World world{testing_support::TestOptions()};
    InputState& input = InputState::Of(world);
    // Not owned: the InputState holds the source after SetUp, and this pointer is good as long as
    // that source is not replaced.
    ScriptedInput* script = nullptr;

    void SetUp() override {
        auto s = std::make_unique<ScriptedInput>();
        // Taken before the move, which leaves s empty.
        script = s.get();
        input.SetSource(std::move(s));
        // With this off, mouse events leave the touch list alone, so tests can expect exact touch
        // counts. The test of the mouse as a finger turns it on again.
        input.SetMouseIsFinger(false);
    }
    void Frame() { testing_support::Step(world); }
};

// What one frame should show of one finger. In a row with touches 0 the remaining fields are
// fillers that ExpectTouch does not read.
struct TouchFrame {
    const char* what;
    int touches;
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
};

// Compares the count of all touches first, then the one finger. A failing ASSERT leaves just this
// helper, so the calling test goes on with its next row.
void ExpectTouch(const InputState& input, int finger, const TouchFrame& f) {
    SCOPED_TRACE(f.what);
    ASSERT_EQ(input.touchCount(), f.touches);
    if (f.touches == 0) return;
    const Touch* t = input.FindTouch(finger);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, f.phase);
    EXPECT_EQ(t->position, f.position);
    EXPECT_EQ(t->delta, f.delta);
}

TEST_F(InputStateTest, AFingerDownMovedHeldStillAndUp) {
    script->Add(InputEvent::FingerDown(4, {100, 100}), 0)
        .Add(InputEvent::FingerMove(4, {110, 130}), 1)
        .Add(InputEvent::FingerMove(4, {120, 130}), 3)
        .Add(InputEvent::FingerMove(4, {125, 140}), 3)  // two moves in one frame add up
        .Add(InputEvent::FingerUp(4, {125, 150}), 4);
    // Deltas are measured from the position the previous frame showed: the two moves of frame 3 go
    // from (110, 130) over (120, 130) to (125, 140), which gives (15, 10). An up carries its own
    // position and so a last delta, here (0, 10). The ended touch stays listed for that one frame
    // and is gone in the next.
    const TouchFrame frames[] = {
        {"down", 1, TouchPhase::Began, {100, 100}, {0, 0}},
        {"moved", 1, TouchPhase::Moved, {110, 130}, {10, 30}},
        {"held still", 1, TouchPhase::Stationary, {110, 130}, {0, 0}},
        {"moved twice", 1, TouchPhase::Moved, {125, 140}, {15, 10}},
        {"up, a little further", 1, TouchPhase::Ended, {125, 150}, {0, 10}},
        {"gone", 0, TouchPhase::Ended, {}, {}},
        {"still gone", 0, TouchPhase::Ended, {}, {}},
    };
    for (const TouchFrame& f : frames) {
        Frame();
        ExpectTouch(input, 4, f);
    }
}

TEST_F(InputStateTest, FingersKeepTheirOwnPhasesOldestFirst) {
    // Finger 7 comes down before finger 2, so a list ordered by id would fail here.
    script->Add(InputEvent::FingerDown(7, {10, 10}), 0)
        .Add(InputEvent::FingerDown(2, {50, 50}), 1)
        .Add(InputEvent::FingerMove(7, {12, 10}), 1)
        .Add(InputEvent::FingerCancel(7, {12, 11}), 2)
        .Add(InputEvent::FingerUp(2, {50, 50}), 3);
    struct Expect {
        std::vector<int> ids;
        std::vector<TouchPhase> phases;
    };
    // A cancelled or lifted finger is still listed in the frame that reports it and drops out
    // after that; finger 2 then moves up to index 0.
    const Expect frames[] = {
        {{7}, {TouchPhase::Began}},
        {{7, 2}, {TouchPhase::Moved, TouchPhase::Began}},
        {{7, 2}, {TouchPhase::Canceled, TouchPhase::Stationary}},
        {{2}, {TouchPhase::Ended}},
        {{}, {}},
    };
    int frame = 0;
    for (const Expect& e : frames) {
        SCOPED_TRACE(++frame);
        Frame();
        // The count has to match before the loop indexes touches() by the expected size.
        ASSERT_EQ(input.touchCount(), static_cast<int>(e.ids.size()));
        for (std::size_t i = 0; i < e.ids.size(); ++i) {
            EXPECT_EQ(input.touches()[i].fingerId, e.ids[i]);
            EXPECT_EQ(input.touches()[i].phase, e.phases[i]);
        }
    }
}

TEST_F(InputStateTest, EveryPhaseIsSeenWhenEventsCrowdIntoOneFrame) {
    // A tap within one frame, and a finger lifted and put down again within one frame: each
    // phase still gets its own frame, in order, and a finger begins where it came down.
    struct Case {
        const char* what;
        bool alreadyDown;  // finger 1 rests at (0, 0) before the frame
        std::vector<InputEvent> oneFrame;
        std::vector<TouchPhase> phases;  // of finger 1, a frame each
        std::vector<Vec2> positions;
    };
    // A change of phase that finds this frame already taken waits for the next. In the second case
    // the move to (7, 5) gets no frame of its own: Began shows at (5, 5), then Ended at (8, 5). In
    // the third, the move and the up merge into Ended at (9, 9), and the new down and its move
    // take the two frames after it.
    const std::vector<Case> cases = {
        {"tap", false, {InputEvent::FingerDown(1, {5, 5}), InputEvent::FingerUp(1, {6, 6})},
         {TouchPhase::Began, TouchPhase::Ended},
         {{5, 5}, {6, 6}}},
        {"tap with a move between", false,
         {InputEvent::FingerDown(1, {5, 5}), InputEvent::FingerMove(1, {7, 5}), InputEvent::FingerUp(1, {8, 5})},
         {TouchPhase::Began, TouchPhase::Ended},
         {{5, 5}, {8, 5}}},
        {"lifted and put down again", true,
         {InputEvent::FingerMove(1, {9, 9}), InputEvent::FingerUp(1, {9, 9}), InputEvent::FingerDown(1, {30, 30}),
          InputEvent::FingerMove(1, {31, 30})},
         {TouchPhase::Ended, TouchPhase::Began, TouchPhase::Moved},
         {{9, 9}, {30, 30}, {31, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.alreadyDown) {
            // Followed by two frames, so that Began has been shown and the finger is at rest
            // before the crowded frame comes.
            script->Add(InputEvent::FingerDown(1, {0, 0}));
            Frame();
            Frame();
        }
        // No frame is given, so all of these fall into the next one.
        for (const InputEvent& e : c.oneFrame) script->Add(e);
        for (std::size_t i = 0; i < c.phases.size(); ++i) {
            SCOPED_TRACE(i);
            Frame();
            const Touch* t = input.FindTouch(1);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->phase, c.phases[i]);
            EXPECT_EQ(t->position, c.positions[i]);
        }
        // Clears finger 1 for the next case: one frame shows Ended, the second drops it. After a
        // tap the finger is already up and this event is ignored.
        script->Add(InputEvent::FingerUp(1, {0, 0}));
        Frame();
        Frame();
        ASSERT_EQ(input.touchCount(), 0);
    }
}

TEST_F(InputStateTest, EventsThatCannotHappenAreIgnored) {
    // The first four arrive in one frame: an up and a move of a finger that is not down, a release
    // of a button that is not held, and a button number out of range.
    script->Add(InputEvent::FingerUp(3, {1, 1}))
        .Add(InputEvent::FingerMove(3, {1, 1}))
        .Add(InputEvent::MouseUp(0, {1, 1}))
        .Add(InputEvent::MouseDown(9, {1, 1}))
        .Add(InputEvent::FingerDown(5, {20, 20}), 1)
        .Add(InputEvent::FingerDown(5, {40, 40}), 2);  // already down
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.ButtonReleased(0));
    // Asking about a button number that does not exist answers false.
    EXPECT_FALSE(input.ButtonPressed(9));
    // The first of these two frames takes the down at (20, 20), the second the repeated down.
    // Stationary at (20, 20) then shows that the repeat neither restarted the touch nor moved it.
    Frame();
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(input.touches()[0].position, Vec2(20, 20));
}

TEST_F(InputStateTest, AFingerPastTheMostAScreenTakesIsIgnoredUntilItComesUp) {
    constexpr int kMost = InputState::kMaxFingers;
    // Ids 0 to kMost + 1 go down in one frame; the first kMost find a place and the last two do
    // not.
    for (int i = 0; i < kMost + 2; ++i) script->Add(InputEvent::FingerDown(i, {10.0f * i, 5}));
    Frame();
    ASSERT_EQ(input.touchCount(), kMost);
    EXPECT_EQ(input.FindTouch(kMost), nullptr);
    EXPECT_EQ(input.FindTouch(kMost + 1), nullptr);
    ASSERT_EQ(static_cast<int>(input.StepTouches().size()), kMost);

    // The ignored touches' moves and ups stay ignored, also once there is room again; a new
    // down then takes the free place.
    script->Add(InputEvent::FingerUp(0, {0, 5}))
        .Add(InputEvent::FingerMove(kMost, {1, 1}))
        .Add(InputEvent::FingerUp(kMost, {1, 1}))
        .Add(InputEvent::FingerDown(kMost + 5, {7, 7}));
    Frame();
    EXPECT_EQ(input.FindTouch(kMost), nullptr);
    // The list runs one over the limit here: finger 0 gave up its place when it came up but is
    // still shown as Ended. The limit is on fingers held down, not on listed touches.
    ASSERT_EQ(input.touchCount(), kMost + 1) << "finger 0 ending, and the new one";
    EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Ended);
    ASSERT_NE(input.FindTouch(kMost + 5), nullptr);
    EXPECT_EQ(input.FindTouch(kMost + 5)->phase, TouchPhase::Began);
    // Finger 0 drops out, which leaves fingers 1 to kMost - 1 and the new one.
    Frame();
    EXPECT_EQ(input.touchCount(), kMost);
}

// Notes what input its FixedUpdate and Update see, frame by frame.
class InputProbe : public Component {
public:
    // One Update's view of button 0, together with what the fixed step before it saw.
    struct Seen {
        int frame;
        bool pressedInStep, pressed, held, released;
    };
    std::vector<Seen> seen;
    // Carries the fixed step's answer over to Update. A fixed step overwrites it, so with several
    // steps in a frame the last one would count.
    bool pressedInStep = false;
    void FixedUpdate() override { pressedInStep = InputState::Of(world()).ButtonPressed(0); }
    void Update() override {
        const InputState& in = InputState::Of(world());
        seen.push_back({static_cast<int>(time().frameCount()), pressedInStep, in.ButtonPressed(0), in.ButtonHeld(0), in.ButtonReleased(0)});
        // Cleared so that a frame without a fixed step does not repeat the previous answer.
        pressedInStep = false;
    }
};

TEST_F(InputStateTest, MouseButtonsDownHeldAndUpOnTheirFrames) {
    auto& probe = world.CreateObject("Probe").AddComponent<InputProbe>();
    Frame();  // the probe starts
    // The number of the frame that takes the script's frame 0; it serves to label failures by
    // script frame.
    const int first = static_cast<int>(world.time().frameCount()) + 1;
    script->Add(InputEvent::MouseDown(0, {300, 400}), 0)
        .Add(InputEvent::MouseMove({320, 410}), 1)
        .Add(InputEvent::MouseUp(0, {330, 420}), 3)
        .Add(InputEvent::MouseDown(0, {1, 2}), 5)  // a click inside one frame
        .Add(InputEvent::MouseUp(0, {1, 2}), 5);
    struct Expect {
        bool pressed, held, released;
        Vec2 position;
    };
    // Pressed and held are both true in the frame of the press; on release, held is already false.
    // The click in frame 5 has its down and up in one frame, so the up is put off: row 5 shows
    // pressed and held, row 6 released, row 7 nothing.
    const Expect frames[] = {
        {true, true, false, {300, 400}},  {false, true, false, {320, 410}}, {false, true, false, {320, 410}},
        {false, false, true, {330, 420}}, {false, false, false, {330, 420}}, {true, true, false, {1, 2}},
        {false, false, true, {1, 2}},     {false, false, false, {1, 2}},
    };
    // Drops what the probe noted while starting, so that the final size check counts just the
    // scripted frames.
    probe.seen.clear();
    for (const Expect& e : frames) {
        world.StepFrame(0.02f);  // one fixed step in every frame
        const InputProbe::Seen& s = probe.seen.back();
        SCOPED_TRACE(s.frame - first);
        EXPECT_EQ(s.pressed, e.pressed);
        EXPECT_EQ(s.pressedInStep, e.pressed) << "read before the fixed steps";
        EXPECT_EQ(s.held, e.held);
        EXPECT_EQ(s.released, e.released);
        EXPECT_EQ(input.mousePosition(), e.position);
        EXPECT_EQ(input.touchCount(), 0) << "the mouse is no finger here";
    }
    EXPECT_EQ(probe.seen.size(), std::size(frames));
}

TEST_F(InputStateTest, WithoutATouchScreenTheLeftButtonIsTheFirstFinger) {
    input.SetMouseIsFinger(true);
    // The real finger goes down first in the same frame, yet the mouse finger is expected at index
    // 0 below.
    script->Add(InputEvent::FingerDown(0, {900, 900}), 0)
        .Add(InputEvent::MouseDown(0, {100, 200}), 0)
        .Add(InputEvent::MouseDown(1, {100, 200}), 1)  // other buttons make no touch
        .Add(InputEvent::MouseMove({130, 260}), 2)
        .Add(InputEvent::MouseUp(0, {140, 260}), 4);
    // The count of 2 is the mouse finger plus finger 0, which stays down throughout. That is why
    // the last row still has one touch.
    const TouchFrame frames[] = {
        {"pressed", 2, TouchPhase::Began, {100, 200}, {0, 0}},
        {"held still", 2, TouchPhase::Stationary, {100, 200}, {0, 0}},
        {"dragged", 2, TouchPhase::Moved, {130, 260}, {30, 60}},
        {"held still again", 2, TouchPhase::Stationary, {130, 260}, {0, 0}},
        {"released", 2, TouchPhase::Ended, {140, 260}, {10, 0}},
        {"gone", 1, TouchPhase::Ended, {}, {}},
    };
    for (const TouchFrame& f : frames) {
        Frame();
        // ExpectTouch looks up the mouse finger whenever a touch is expected, so the last row,
        // where finger 0 alone remains, is checked by hand.
        if (f.touches == 2) {
            EXPECT_EQ(input.touches()[0].fingerId, InputState::kMouseFinger) << f.what;
            ExpectTouch(input, InputState::kMouseFinger, f);
        } else {
            EXPECT_EQ(input.touchCount(), f.touches) << f.what;
            EXPECT_EQ(input.FindTouch(InputState::kMouseFinger), nullptr) << f.what;
        }
    }
}

// A screen is known to take touches from the frame its first finger comes down, and stays so;
// mouse presses and a finger the screen cannot take (past the most at once) tell nothing.
TEST_F(InputStateTest, TheFirstFingerDownShowsATouchScreen) {
    struct Case {
        const char* what;
        std::vector<InputEvent> events;  // a frame each
        std::vector<bool> touchScreen;   // after each frame
    };
    const std::vector<Case> cases = {
        {"mouse only", {InputEvent::MouseDown(0, {1, 1}), InputEvent::MouseMove({5, 5}), InputEvent::MouseUp(0, {5, 5})},
         {false, false, false}},
        {"a move or an up of no finger", {InputEvent::FingerMove(2, {1, 1}), InputEvent::FingerUp(2, {1, 1})}, {false, false}},
        {"a finger", {InputEvent::MouseDown(0, {1, 1}), InputEvent::FingerDown(2, {1, 1}), InputEvent::FingerUp(2, {1, 1}),
                      InputEvent::MouseUp(0, {1, 1})},
         {false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case: once a touch screen has been seen the answer stays true and
        // would leak into the cases after it.
        World fresh{testing_support::TestOptions()};
        InputState& in = InputState::Of(fresh);
        auto s = std::make_unique<ScriptedInput>();
        for (std::size_t i = 0; i < c.events.size(); ++i) s->Add(c.events[i], static_cast<int>(i));
        in.SetSource(std::move(s));
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            testing_support::Step(fresh);
            EXPECT_EQ(in.touchScreen(), c.touchScreen[i]) << "frame " << i + 1;
        }
    }
}

TEST_F(InputStateTest, AScriptCannotBeWrittenForThePast) {
    // The refused event must leave nothing behind, so the queue is still empty after the throw.
    EXPECT_THROW(script->Add(InputEvent::MouseMove({0, 0}), -1), std::invalid_argument);
    EXPECT_EQ(script->framesQueued(), 0);
}

}  // namespace
