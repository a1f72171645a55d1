#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/framework/ComponentSingleton.h"

namespace app_system {
class IGameRegistry;
}

namespace game {

class GameSetting;

// The one application-wide component that outlives scene loads. It sits on a root object whose
// descendants carry the managers (GameVariant, SoundManager, ...); every scene's scene object
// hands it that scene's settings, and it passes them on: frame rate, the managers, the thread
// manager's limit, the tween engine.
class GameRegistry : public app_system::ComponentSingleton<GameRegistry> {
public:
    // A missing settings asset logs "No GameSetting!" and changes nothing.
    void SetupGameSetting(const GameSetting* gameSetting);
    // Every manager drops what it holds, in set-up order; then the memory clean-up.
    void Shutdown();

    // There is no garbage collector: `isGC` has nothing to collect. Unloads every loaded asset
    // that nothing uses.
    static void MemoryClean(bool isGC);
    // Vertical sync off and `frameRate` frames per second as the running world's target.
    static void SetFrameRate(int frameRate);
    // The screen at `width` pixels wide, as tall as the recorded screen's proportions give
    // (truncated). The window keeps its full-screen state, and its refresh follows the world's
    // target frame rate already.
    static void SetResolution(int width);

    static int OriginalScreenWidth();   // recorded at the registry's creation; 0 with none
    static int OriginalScreenHeight();
    // Collections since the registry's creation: always 0, as nothing is ever collected.
    static int GCCount();
    static bool IsSelfLaunched();  // a scene name is held, and not empty
    // True keeps the running scene's name, false forgets it.
    static void IsSelfLaunched(bool value);
    static const std::optional<std::string>& SelfLaunchedSceneName() { return selfLaunchedSceneName; }

    void Awake() override;

private:
    // The managers below the registry, itself first and then its children depth first; those on
    // inactive objects are left out.
    std::vector<app_system::IGameRegistry*> Managers() const;
    static int CollectionCount() { return 0; }

    int originalScreenWidth = 0;
    int originalScreenHeight = 0;
    int startGcCount = 0;
    static inline std::optional<std::string> selfLaunchedSceneName;
};

}  // namespace game
