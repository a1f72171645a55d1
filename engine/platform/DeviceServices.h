#pragma once
#include <functional>
#include <vector>

#include "engine/scene/World.h"

namespace engine {

// The phone's services that the game asks for. A desktop or headless run has no vibration
// motor: requests are kept (so tests and bots can see them) and handed to an optional driver
// that the windowed app may plug in.
class DeviceServices final : public WorldSystem {
public:
    static DeviceServices& Of(World& world);

    void Vibrate(int milliseconds);
    const std::vector<int>& vibrations() const { return vibrations_; }
    void SetVibrationDriver(std::function<void(int)> driver) { vibrationDriver_ = std::move(driver); }

private:
    std::vector<int> vibrations_;
    std::function<void(int)> vibrationDriver_;
};

}  // namespace engine
