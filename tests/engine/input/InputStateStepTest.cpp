/*
 * Checks what fixed steps read of a mouse button or a finger when frames hold no step, one or two.
 * A table gives the events of a frame, its number of steps and the touch each step should read.
 * Play() queues the events, steps the world and compares them with what an InputStepProbe copied
 * in FixedUpdate. The rule under test is that a press and its release wait for a step instead of
 * being lost, unless a filter withholds the press or later presses replace it while no step runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// What a fixed step reads of one pointer, step by step.
class InputStepProbe : public Component {
public:
    // Reads nothing until Play() puts a pointer's own reader here.
    std::function<const Touch*(InputState&)> read = [](InputState&) -> const Touch* { return nullptr; };
    std::vector<std::optional<Touch>> seen;
    void FixedUpdate() override {
        const Touch* t = read(InputState::Of(world()));
        // The touch is copied because the pointer leads into input state that moves on with the
        // next step; a missing touch is kept as an empty entry, so the entries still count the
        // steps.
        seen.push_back(t ? std::optional<Touch>(*t) : std::nullopt);
    }
};

// The left button and a finger, the two pointers the steps follow.
struct Pointer {
    const char* name;
    int id;
    // Plain function pointers are enough, as the lambdas in the table capture nothing.
    InputEvent (*down)(Vec2);
    InputEvent (*move)(Vec2);
    InputEvent (*up)(Vec2);
    const Touch* (*read)(InputState&);
};
const Pointer kPointers[] = {
    {"mouse", InputState::kMouseFinger, [](Vec2 at) { return InputEvent::MouseDown(0, at); },
     [](Vec2 at) { return InputEvent::MouseMove(at); }, [](Vec2 at) { return InputEvent::MouseUp(0, at); },
     [](InputState& in) { return in.StepMouse(); }},
    {"finger", 3, [](Vec2 at) { return InputEvent::FingerDown(3, at); }, [](Vec2 at) { return InputEvent::FingerMove(3, at); },
     [](Vec2 at) { return InputEvent::FingerUp(3, at); }, [](InputState& in) { return in.FindStepTouch(3); }},
};

enum class Ev { Down, Move, Up };
struct Happening {
    Ev ev;
    Vec2 at;
};
struct Read {
    // When false, the other fields are not compared.
    bool present;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
};
constexpr Read kNone{false};
struct Frame {
    std::vector<Happening> input;
    int steps;  // 0, 1 or 2 fixed steps in the frame
    std::vector<Read> reads;  // one per step
};

class InputStateStepTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    // Must stay declared below world, since members are initialised in that order and this one is
    // taken from it.
    InputState& input = InputState::Of(world);
    ScriptedInput* script = nullptr;
    InputStepProbe* probe = nullptr;

    void SetUp() override {
        auto s = std::make_unique<ScriptedInput>();
        script = s.get();
        input.SetSource(std::move(s));
        // Keeps the mouse out of the touches; StepMouse() follows the button all the same.
        input.SetMouseIsFinger(false);
        probe = &world.CreateObject("Probe").AddComponent<InputStepProbe>();
        world.StepFrame(0);  // the probe starts
    }
    // Runs the frames in order on the one world, so a press carries over from frame to frame and
    // from one call to the next.
    void Play(const Pointer& p, const std::vector<Frame>& frames) {
        probe->read = p.read;
        int index = 0;
        for (const Frame& f : frames) {
            SCOPED_TRACE(testing::Message() << "frame " << index++);
            for (const Happening& h : f.input) script->Add(h.ev == Ev::Down ? p.down(h.at) : h.ev == Ev::Move ? p.move(h.at) : p.up(h.at));
            // Cleared per frame, so an entry's index is the number of the step within this frame.
            probe->seen.clear();
            // A step takes 0.02 s here, so the frame's length decides the number of steps: 0 gives
            // none and 0.04 gives two.
            world.StepFrame(0.02f * static_cast<float>(f.steps));
            // Guards the indexing below. A failed assertion leaves only Play(), and the calling
            // test goes on.
            ASSERT_EQ(probe->seen.size(), f.reads.size());
            for (std::size_t i = 0; i < f.reads.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "step " << i);
                const Read& r = f.reads[i];
                const std::optional<Touch>& t = probe->seen[i];
                ASSERT_EQ(t.has_value(), r.present);
                if (!t) continue;
                EXPECT_EQ(t->fingerId, p.id);
                EXPECT_EQ(t->phase, r.phase);
                EXPECT_EQ(t->position, r.position);
                EXPECT_EQ(t->delta, r.delta);
            }
        }
    }
};

TEST_F(InputStateStepTest, EveryPressAndReleaseReachesOneStep) {
    using P = TouchPhase;
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    // Deltas run from the position the previous step read, not from the last event: moves from
    // (50, 60) to (55, 60) and (58, 60) in one frame read as (8, 0). In the last case the steps
    // know the press at (1, 1), so its release at (2, 2) still comes first; the tap from (3, 3) to
    // (4, 4) is dropped for the newer one, which begins at (5, 5) and ends at (6, 6).
    const std::vector<Case> cases = {
        {"a press in a frame without a step begins at the next step, where it went down",
         {{{{Ev::Down, {100, 100}}}, 0, {}},
          {{{Ev::Move, {100, 130}}}, 1, {{true, P::Began, {100, 100}, {0, 0}}}},
          {{}, 1, {{true, P::Moved, {100, 130}, {0, 30}}}},
          {{}, 1, {{true, P::Stationary, {100, 130}, {0, 0}}}},
          {{{Ev::Up, {100, 140}}}, 1, {{true, P::Ended, {100, 140}, {0, 10}}}},
          {{}, 1, {kNone}}}},
        {"a tap between two steps reaches two steps",
         {{{}, 1, {kNone}},
          {{{Ev::Down, {10, 10}}}, 0, {}},
          {{{Ev::Up, {12, 10}}}, 0, {}},
          {{}, 1, {{true, P::Began, {10, 10}, {0, 0}}}},
          {{}, 1, {{true, P::Ended, {12, 10}, {2, 0}}}},
          {{}, 1, {kNone}}}},
        {"a frame of two steps shows its press to the first only",
         {{{{Ev::Down, {50, 60}}}, 2, {{true, P::Began, {50, 60}, {0, 0}}, {true, P::Stationary, {50, 60}, {0, 0}}}},
          {{{Ev::Move, {55, 60}}, {Ev::Up, {58, 60}}}, 2, {{true, P::Ended, {58, 60}, {8, 0}}, kNone}}}},
        {"a release and a new press between two steps",
         {{{{Ev::Down, {1, 1}}}, 1, {{true, P::Began, {1, 1}, {0, 0}}}},
          {{{Ev::Up, {2, 1}}}, 0, {}},
          {{{Ev::Down, {30, 30}}}, 0, {}},
          {{}, 1, {{true, P::Ended, {2, 1}, {1, 0}}}},
          {{}, 1, {{true, P::Began, {30, 30}, {0, 0}}}},
          {{{Ev::Up, {30, 30}}}, 1, {{true, P::Ended, {30, 30}, {0, 0}}}}}},
        {"while no step runs only the latest whole press waits",
         {{{{Ev::Down, {1, 1}}}, 1, {{true, P::Began, {1, 1}, {0, 0}}}},
          {{{Ev::Up, {2, 2}}}, 0, {}},
          {{{Ev::Down, {3, 3}}}, 0, {}},
          {{{Ev::Up, {4, 4}}}, 0, {}},
          {{{Ev::Down, {5, 5}}}, 0, {}},
          {{{Ev::Up, {6, 6}}}, 0, {}},
          {{}, 2, {{true, P::Ended, {2, 2}, {1, 1}}, {true, P::Began, {5, 5}, {0, 0}}}},
          {{}, 2, {{true, P::Ended, {6, 6}, {1, 1}}, kNone}}}},
    };
    // The cases share one world, so each of them has to end with its pointer lifted.
    for (const Pointer& p : kPointers) {
        SCOPED_TRACE(p.name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Play(p, c.frames);
        }
    }
}

TEST_F(InputStateStepTest, OutsideAStepTheViewIsWhatTheNextStepReads) {
    input.SetMouseIsFinger(true);
    // The finger is queued first, but the mouse still comes first in the list checked below.
    script->Add(InputEvent::FingerDown(2, {7, 7})).Add(InputEvent::MouseDown(0, {40, 50}));
    world.StepFrame(0);
    // The frame's own view has the same press, as Began too; the steps' is still waiting.
    ASSERT_EQ(input.StepTouches().size(), 2u);
    EXPECT_EQ(input.StepTouches()[0].fingerId, InputState::kMouseFinger);
    EXPECT_EQ(input.StepTouches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.StepTouches()[1].fingerId, 2);
    EXPECT_EQ(input.StepTouches()[1].phase, TouchPhase::Began);
    // A second frame without a step: the frame's view moves on to Stationary, while the steps'
    // view keeps its unread Began.
    world.StepFrame(0);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(input.StepTouches()[0].phase, TouchPhase::Began);
    // One step reads the Began, so the view now shows what a following step would get.
    world.StepFrame(0.02f);
    EXPECT_EQ(input.StepTouches()[0].phase, TouchPhase::Stationary);
    // Takes effect at once, with no frame in between: only finger 2 is left in the list.
    input.SetMouseIsFinger(false);
    ASSERT_EQ(input.StepTouches().size(), 1u);
    EXPECT_EQ(input.StepTouches()[0].fingerId, 2);
    ASSERT_NE(input.StepMouse(), nullptr) << "the button is followed either way";
}

TEST_F(InputStateStepTest, APressTakenInFrontIsKeptFromTheStepsUntilTheNextPress) {
    for (const Pointer& p : kPointers) {
        SCOPED_TRACE(p.name);
        struct Asked {
            int pointer;
            std::uint64_t frame;
        };
        std::vector<Asked> asked;
        bool taking = true;
        // Returning true keeps the press from the steps. The lambda refers to locals of this loop,
        // so it has to be removed before they go, as the last line of the loop does.
        input.SetStepPressFilter([&](int pointer) {
            asked.push_back({pointer, world.time().frameCount()});
            return taking;
        });
        // The number of the first frame that Play() will run. The four frames of the first call
        // are first to first + 3, so the second call opens with first + 4.
        const std::uint64_t first = world.time().frameCount() + 1;
        // Down and up before any step: the filter hears of the press at the latest as the next
        // frame starts, while the layer in front still knows it.
        Play(p, {{{{Ev::Down, {5, 5}}}, 0, {}},
                 {{{Ev::Up, {5, 9}}}, 0, {}},
                 {{}, 1, {kNone}},
                 {{}, 1, {kNone}}});
        // One question per press, although two steps ran after it.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].pointer, p.id);
        // The second frame, which brings the release: no step had asked in the frame of the press.
        EXPECT_EQ(asked[0].frame, first + 1);
        // Held across steps: no phase of it shows.
        Play(p, {{{{Ev::Down, {5, 5}}}, 1, {kNone}},
                 {{{Ev::Move, {5, 50}}}, 1, {kNone}},
                 {{{Ev::Up, {5, 60}}}, 1, {kNone}}});
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1].frame, first + 4) << "asked by the step of its own frame";
        // The answer counts for one press only, so the next one shows all its phases again.
        taking = false;
        Play(p, {{{{Ev::Down, {8, 8}}}, 1, {{true, TouchPhase::Began, {8, 8}, {0, 0}}}},
                 {{{Ev::Up, {8, 8}}}, 1, {{true, TouchPhase::Ended, {8, 8}, {0, 0}}}}});
        EXPECT_EQ(asked.size(), 3u);
        input.SetStepPressFilter(nullptr);
    }
}

}  // namespace
