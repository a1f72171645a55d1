#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSource.h"
#include "engine/input/Touch.h"
#include "engine/scene/World.h"

namespace engine {

// The input of the current frame, read once from the world's source at the start of every
// frame, before the fixed steps, so that every callback of a frame sees the same input.
//
// Every press lasts at least one frame and every phase is seen: an up (or a down) that comes in
// the frame after which nothing else may happen to that button or finger is kept, with what
// follows for it, for the next frame. Events that cannot happen (an up for a finger that is not
// down, a second down, a finger going down while kMaxFingers are down) are ignored, the same way
// live and in a replay; a touch ignored at its down is ignored until it comes up. A finger is
// Began where it came down: its moves in that frame wait for the next.
//
// With mouseIsFinger (the default; there is no touch screen) the left button also makes a
// touch, with finger id kMouseFinger, ahead of the fingers in touches().
//
// The fixed steps have a view of their own (the Step... calls), since a frame may run no step
// or several: every press and every release goes to the first step after it, one per step. A
// press in a frame without a step reaches the next step as Began, where that frame left it; a
// press and release between two steps reach two steps (Began, then Ended); in a frame with two
// steps only the first sees the press. Between the edges a step reads Moved or Stationary (and
// the delta) against where the step before it saw the pointer. Read outside a step, the view is
// what the next step will read. While no step runs at all (a time scale of 0), a pointer keeps
// only its latest whole press waiting.
class InputState final : public WorldSystem {
public:
    static constexpr int kMouseButtons = 3;  // left, right, middle
    static constexpr int kMouseFinger = -1;
    // Fingers down at once: more than a hand's, and few enough that looking one up is cheap.
    static constexpr int kMaxFingers = 10;

    // The world's input, made on first use (with no source: no input).
    static InputState& Of(World& world);

    void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
    InputSource* source() const { return source_.get(); }
    // From the next frame on, every frame's events as read from the source go to `path`
    // (frame 1 is that next frame). Throws naming the file when it cannot be written.
    void StartRecording(const std::filesystem::path& path) { recorder_ = std::make_unique<InputRecorder>(path); }
    void StopRecording() { recorder_.reset(); }
    const InputRecorder* recorder() const { return recorder_.get(); }

    void SetMouseIsFinger(bool on) {
        mouseIsFinger_ = on;
        stepViewDirty_ = true;
    }
    bool mouseIsFinger() const { return mouseIsFinger_; }
    // Whether the device has a touch screen: true from the frame in which a finger first came
    // down, live or in a replay (a desktop with a touch screen tells it no other way).
    bool touchScreen() const { return touchScreen_; }

    // Mouse buttons: went down in this frame, is down, went up in this frame. Any other button
    // number reads as never pressed.
    bool ButtonPressed(int button) const { return Get(pressed_, button); }
    bool ButtonHeld(int button) const { return Get(held_, button); }
    bool ButtonReleased(int button) const { return Get(released_, button); }
    Vec2 mousePosition() const { return mouse_; }  // pixels from the bottom-left

    // The touches of this frame, the oldest first.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* FindTouch(int fingerId) const;

    // ---- the fixed steps' view
    // The left mouse button as a touch (finger id kMouseFinger), or none while it is up and
    // nothing waits for a step.
    const Touch* StepMouse();
    // The touches as the steps read them: the mouse's when mouseIsFinger, then the fingers.
    const std::vector<Touch>& StepTouches();
    const Touch* FindStepTouch(int fingerId);

    // A layer in front of the game (the UI) that may take presses: asked once about each press
    // of the left button (pointer kMouseFinger) and of each finger, while it is the pointer's
    // latest and after the input phase of the frame it began in, by the step that first reads it
    // or at the latest by the start of the next frame. A press it takes is kept from the steps,
    // every phase of it, until the pointer is pressed again; the frame's own view shows it still.
    using PressFilter = std::function<bool(int pointer)>;
    void SetStepPressFilter(PressFilter takenInFront);
    bool hasStepPressFilter() const { return static_cast<bool>(pressFilter_); }

    void BeginFrame() override;
    void FixedStep(float dt) override;  // the step has read what waited for it

private:
    // One pointer as the steps follow it: what the last step saw, and the edges waiting for the
    // next ones (at most: the end of the press they saw, a newer press, and its end).
    struct StepEdge {
        enum class Kind : std::uint8_t { Down, Up, Cancel };
        enum class Claim : std::uint8_t { Unknown, Free, Taken };
        Kind kind = Kind::Down;
        Vec2 at{0, 0};
        Claim claim = Claim::Unknown;  // of a down: whether the layer in front took the press
    };
    struct StepPointer {
        explicit StepPointer(int pointer) : id(pointer) {}
        int id = 0;
        bool downNow = false;  // in the current frame
        Vec2 now{0, 0};
        bool seenDown = false;   // by the last step
        bool seenTaken = false;  // the press the steps are in was taken in front
        Vec2 seenAt{0, 0};
        std::array<StepEdge, 3> edges{};
        int edgeCount = 0;
        void Push(StepEdge::Kind kind, const Vec2& at);
        bool Idle() const { return edgeCount == 0 && !seenDown && !downNow; }
    };
    void FollowForSteps();  // the frame's edges, after Advance
    void Resolve(StepPointer& p);
    bool StepView(StepPointer& p, Touch& out);  // false: the steps see no touch of it
    static void Consume(StepPointer& p);
    void MakeStepTouches();

    void Advance(const std::vector<InputEvent>& events);  // the frame's step on its events
    static bool Get(const std::array<bool, kMouseButtons>& flags, int button) {
        return button >= 0 && button < kMouseButtons && flags[static_cast<std::size_t>(button)];
    }
    bool ApplyMouse(const InputEvent& e);  // false: keep it for the next frame
    bool ApplyFinger(const InputEvent& e);
    Touch* FindFinger(int fingerId);
    int FingersDown() const;  // on the screen in this frame, not counting those that came up
    void MakeTouches();

    std::unique_ptr<InputSource> source_;
    std::unique_ptr<InputRecorder> recorder_;
    bool mouseIsFinger_ = true;
    bool touchScreen_ = false;

    std::array<bool, kMouseButtons> pressed_{}, held_{}, released_{};
    Vec2 mouse_{0, 0};
    Vec2 mouseAtFrameStart_{0, 0};
    std::vector<Touch> fingers_;
    std::vector<Vec2> fingerStarts_;  // each finger's position at the start of the frame
    std::vector<Touch> touches_;      // the mouse's touch, then fingers_
    std::vector<InputEvent> carried_;  // kept for the next frame
    std::vector<InputEvent> todo_;     // scratch of Advance
    std::vector<int> waitingFingers_;  // scratch of Advance
    std::vector<InputEvent> frameEvents_;

    StepPointer stepMouse_{kMouseFinger};
    std::vector<StepPointer> stepFingers_;  // in the order they first went down
    std::vector<Touch> stepTouches_;
    Touch stepMouseTouch_;
    bool hasStepMouseTouch_ = false;
    bool stepViewDirty_ = true;
    PressFilter pressFilter_;
};

}  // namespace engine
