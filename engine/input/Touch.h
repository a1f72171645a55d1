#pragma once
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame. A touch is Began in its first frame, then Moved or
// Stationary in each frame after, and Ended (or Canceled) in its last; delta is the movement
// since the last frame (zero when it began). Pixels from the bottom-left corner.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    bool operator==(const Touch&) const = default;
};

}  // namespace engine
