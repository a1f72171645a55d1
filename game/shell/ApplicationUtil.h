#pragma once
#include <string_view>

namespace game {

// Questions about the platform the game runs on, and opening an address. Nothing in the game
// calls them; they are for the shell and tools around it.
class ApplicationUtil {
public:
    ApplicationUtil() = delete;

    static bool IsiPhone();   // running as the iPhone player
    static bool IsAndroid();  // running as the Android player
    static bool IsWebGL();    // running in a browser
    // Build-time flags: a browser build, and a run inside an editor (there is none: always false).
    static constexpr bool IsWebGLBuild() {
#if defined(__EMSCRIPTEN__)
        return true;
#else
        return false;
#endif
    }
    static constexpr bool IsEditorBuild() { return false; }

    // Hands an http or https address to the operating system through the running world's device
    // services. Anything else, or no running world, is refused with a warning.
    static void OpenURL(std::string_view url);
};

}  // namespace game
