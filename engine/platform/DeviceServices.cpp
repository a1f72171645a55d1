#include "engine/platform/DeviceServices.h"

namespace engine {

DeviceServices& DeviceServices::Of(World& world) {
    if (auto* d = world.GetSystem<DeviceServices>()) return *d;
    return world.AddSystem<DeviceServices>();
}

void DeviceServices::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    vibrations_.push_back(milliseconds);
    if (vibrationDriver_) vibrationDriver_(milliseconds);
}

}  // namespace engine
