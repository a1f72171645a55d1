/*
 * Computes a keyed HMAC-SHA256 and writes its 32 bytes as hex text, two digits each.
 */
#include "game/storage/CryptoUtil.h"

#include "engine/platform/Crypto.h"

namespace app_system {

std::string CryptoUtil::SHA256Hash(std::string_view value, std::string_view secretKey) {
    const auto digest = engine::Crypto::HmacSha256(secretKey, value);
    return engine::Encoding::ToHex(digest.data(), digest.size());
}

}  // namespace app_system
