#pragma once
#include "game/sound/SoundContainer.h"

namespace templates {

// A container of voices: the class alone selects the sound manager's pool.
class VoiceContainer : public SoundContainer {};

}  // namespace templates
