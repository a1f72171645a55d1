/*
 * Keeps a per-world record of vibration and address requests and passes each accepted one to a
 * driver if one is set. Requests that are turned down are neither recorded nor passed on.
 */
#include "engine/platform/DeviceServices.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine {

DeviceServices& DeviceServices::Of(World& world) {
    // The first call for a world adds the system; later calls find that same one.
    if (auto* d = world.GetSystem<DeviceServices>()) return *d;
    return world.AddSystem<DeviceServices>();
}

void DeviceServices::Vibrate(int milliseconds) {
    if (milliseconds <= 0 || !vibrationEnabled_) return;
    vibrations_.push_back(milliseconds);
    if (vibrationDriver_) vibrationDriver_(milliseconds);
}

bool DeviceServices::OpenAddress(std::string_view address) {
    const auto startsWith = [address](std::string_view scheme) {
        return address.size() > scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), address.begin(),
                          [](char s, char a) { return s == std::tolower(static_cast<unsigned char>(a)); });
    };
    const bool plain = std::none_of(address.begin(), address.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 text in an address is accepted.
        return u <= 0x20 || u == 0x7f;
    });
    if (!plain || !(startsWith("http://") || startsWith("https://"))) {
        Log::Warning("DeviceServices: refused to open '" + std::string(address) + "': only http and https addresses are opened");
        return false;
    }
    openedAddresses_.emplace_back(address);
    if (addressDriver_) addressDriver_(openedAddresses_.back());
    return true;
}

}  // namespace engine
