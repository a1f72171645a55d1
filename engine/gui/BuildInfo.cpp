#include "engine/gui/BuildInfo.h"

namespace engine {

// The build sets SPLATDASH_DEVELOPMENT_BUILD on this one file in a development build.
bool BuildInfo::isDevelopment() {
#ifdef SPLATDASH_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
}

}  // namespace engine
