#pragma once
#include "game/sound/SoundContainer.h"

namespace templates {

// A container of jingles: the class alone selects the sound manager's pool.
class JingleContainer : public SoundContainer {};

}  // namespace templates
