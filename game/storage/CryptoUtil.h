#pragma once
#include <string>
#include <string_view>

namespace app_system {

class CryptoUtil {
public:
    CryptoUtil() = default;
    // Despite the name, the keyed HMAC-SHA256 of `value`, as 64 lower-case hex digits.
    static std::string SHA256Hash(std::string_view value, std::string_view secretKey);
};

}  // namespace app_system
