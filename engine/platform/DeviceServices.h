#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/World.h"

namespace engine {

// The phone's services that the game asks for. A desktop or headless run has no vibration
// motor: requests are kept (so tests and bots can see them) and handed to an optional driver
// that the windowed app may plug in.
class DeviceServices final : public WorldSystem {
public:
    static DeviceServices& Of(World& world);

    // Does nothing while vibration is switched off (the player's setting).
    void Vibrate(int milliseconds);
    void SetVibrationEnabled(bool enabled) { vibrationEnabled_ = enabled; }
    bool vibrationEnabled() const { return vibrationEnabled_; }
    const std::vector<int>& vibrations() const { return vibrations_; }
    void SetVibrationDriver(std::function<void(int)> driver) { vibrationDriver_ = std::move(driver); }

    // Asks the operating system to open an http or https address (the windowed app's driver
    // does; no shell is involved). Anything else, or an address with spaces or control
    // characters, is refused with a warning. Taken addresses are kept, as vibrations are.
    bool OpenAddress(std::string_view address);
    const std::vector<std::string>& openedAddresses() const { return openedAddresses_; }
    void SetAddressDriver(std::function<void(const std::string&)> driver) { addressDriver_ = std::move(driver); }

private:
    std::vector<int> vibrations_;
    bool vibrationEnabled_ = true;
    std::function<void(int)> vibrationDriver_;
    std::vector<std::string> openedAddresses_;
    std::function<void(const std::string&)> addressDriver_;
};

}  // namespace engine
