#pragma once

namespace engine {

// What kind of build this is. In a development build the developer's tools (the FPS button, the
// frame-rate counter) may show; the players' builds show none of them. The build's
// SPLATDASH_DEV_BUILD setting decides: by default only Debug builds are development builds.
class BuildInfo {
public:
    BuildInfo() = delete;
    static bool isDevelopment();
};

}  // namespace engine
