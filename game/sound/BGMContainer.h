#pragma once
#include "game/sound/SoundContainer.h"

namespace templates {

// A container of background music: the class alone selects the sound manager's pool.
class BGMContainer : public SoundContainer {};

}  // namespace templates
