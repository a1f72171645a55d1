#include "engine/gui/BuildInfo.h"

namespace engine {

// The build sets SPLATDASH_DEVELOPMENT_BUILD on this one file for its development configurations.
bool BuildInfo::isDevelopment() {
#ifdef SPLATDASH_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
}

}  // namespace engine
