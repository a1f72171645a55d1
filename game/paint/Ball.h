#pragma once
#include "engine/scene/World.h"

namespace game {

// Marks a ball object; it has no data and no behaviour of its own.
class Ball : public engine::Component {};

}  // namespace game
