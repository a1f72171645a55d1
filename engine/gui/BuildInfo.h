#pragma once

namespace engine {

// What kind of build this is. Debug and RelWithDebInfo builds are development builds, in which
// the developer's tools (the FPS button, the frame-rate counter) may show; Release builds are
// the players' and show none of them.
class BuildInfo {
public:
    BuildInfo() = delete;
    static bool isDevelopment();
};

}  // namespace engine
