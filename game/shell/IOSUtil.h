#pragma once

namespace game {

// The hook for the iPhone's system sounds. Only an iPhone build has them; everywhere else (the
// Android build, the desktop) a request does nothing. Nothing in the game calls it.
class IOSUtil {
public:
    IOSUtil() = delete;

    static void PlaySystemSound(int n);
};

}  // namespace game
