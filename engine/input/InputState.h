#pragma once
#include <array>
#include <filesystem>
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
// down, a second down) are ignored, the same way live and in a replay.
//
// With mouseIsFinger (the default; there is no touch screen) the left button also makes a
// touch, with finger id kMouseFinger, ahead of the fingers in touches().
class InputState final : public WorldSystem {
public:
    static constexpr int kMouseButtons = 3;  // left, right, middle
    static constexpr int kMouseFinger = -1;

    // The world's input, made on first use (with no source: no input).
    static InputState& Of(World& world);

    void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
    InputSource* source() const { return source_.get(); }
    // From the next frame on, every frame's events as read from the source go to `path`
    // (frame 1 is that next frame). Throws naming the file when it cannot be written.
    void StartRecording(const std::filesystem::path& path) { recorder_ = std::make_unique<InputRecorder>(path); }
    void StopRecording() { recorder_.reset(); }
    const InputRecorder* recorder() const { return recorder_.get(); }

    void SetMouseIsFinger(bool on) { mouseIsFinger_ = on; }
    bool mouseIsFinger() const { return mouseIsFinger_; }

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

    void BeginFrame() override;

private:
    void Advance(const std::vector<InputEvent>& events);  // the frame's step on its events
    static bool Get(const std::array<bool, kMouseButtons>& flags, int button) {
        return button >= 0 && button < kMouseButtons && flags[static_cast<std::size_t>(button)];
    }
    bool ApplyMouse(const InputEvent& e);  // false: keep it for the next frame
    bool ApplyFinger(const InputEvent& e);
    Touch* FindFinger(int fingerId);
    void MakeTouches();

    std::unique_ptr<InputSource> source_;
    std::unique_ptr<InputRecorder> recorder_;
    bool mouseIsFinger_ = true;

    std::array<bool, kMouseButtons> pressed_{}, held_{}, released_{};
    Vec2 mouse_{0, 0};
    Vec2 mouseAtFrameStart_{0, 0};
    std::vector<Touch> fingers_;
    std::vector<Vec2> fingerStarts_;  // each finger's position at the start of the frame
    std::vector<Touch> touches_;      // the mouse's touch, then fingers_
    std::vector<InputEvent> carried_;  // kept for the next frame
    std::vector<InputEvent> frameEvents_;
};

}  // namespace engine
