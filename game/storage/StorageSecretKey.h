#pragma once
// The HMAC key from which record storage keys are derived. It is a setting rather than a
// constant so a build can bring its own key; changing it loses access to records stored under
// the old one, so set it once, before the first record is made.
#include <string>
#include <string_view>

namespace app_system {

class StorageSecretKey {
public:
    static constexpr std::string_view kDefault = "Tq4vWm8e";

    static const std::string& Get();
    static void Set(std::string key);
    static void Reset() { Set(std::string(kDefault)); }
};

}  // namespace app_system
