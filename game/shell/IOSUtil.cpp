#include "game/shell/IOSUtil.h"

namespace game {

// There is no iPhone build: no system sound to ask for, on any platform this builds for.
void IOSUtil::PlaySystemSound(int /*n*/) {}

}  // namespace game
