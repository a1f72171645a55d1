#pragma once
#include "game/sound/SoundContainer.h"

namespace templates {

// A container of sound effects: the class alone selects the sound manager's pool.
class SEContainer : public SoundContainer {};

}  // namespace templates
