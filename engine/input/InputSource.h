#pragma once
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

// Where a world's input comes from: the device, a script, or a recorded file. Asked once at
// the start of every frame for the events of that frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends this frame's events to `out`, oldest first.
    virtual void ReadFrame(std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
