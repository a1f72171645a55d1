#pragma once
#include <cstdint>

namespace TouchUtility {

// The phase of the touch the game steers by. On a phone the values are the platform's own touch
// phases; None means no finger touches the screen.
enum class GodPhase : std::int32_t {
    None = -1,
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

}  // namespace TouchUtility
