#pragma once

namespace game {
class GameSetting;
}

namespace app_system {

// A manager below the game registry: it is handed each scene's settings asset when the scene
// starts, and told to drop its state when the application tears the registry down.
class IGameRegistry {
public:
    virtual ~IGameRegistry() = default;
    virtual void SetupGameSetting(const game::GameSetting& gameSetting) = 0;
    virtual void Shutdown() = 0;
};

}  // namespace app_system
