#pragma once
#include <deque>

#include "engine/input/InputSource.h"

namespace engine {

// Input written ahead by a test or a bot: events queued for coming frames.
//
//   script.Add(InputEvent::FingerDown(0, {500, 300}));      // the next frame
//   script.Add(InputEvent::FingerUp(0, {500, 450}), 5);     // five frames after that
class ScriptedInput final : public InputSource {
public:
    // Queues `event` for the frame `framesAhead` frames after the next one read (0: that one),
    // after the events already queued for it. A negative count is refused.
    ScriptedInput& Add(const InputEvent& event, int framesAhead = 0);
    // Frames with queued events still to come (counting the empty ones between them).
    int framesQueued() const { return static_cast<int>(frames_.size()); }

    void ReadFrame(std::vector<InputEvent>& out) override;

private:
    std::deque<std::vector<InputEvent>> frames_;
};

}  // namespace engine
