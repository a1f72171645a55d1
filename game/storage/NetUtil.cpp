/*
 * Builds request addresses from static state and passes hashing, encryption and time conversion on
 * to shared helpers. SetDomain or SetApiRequestUrl must run before GetApiRequestUrl, and the later
 * of the two decides the base. EncryptString encrypts and then Base64-encodes, DecryptString
 * undoes both in reverse order, and the byte functions leave Base64 out.
 */
#include "game/storage/NetUtil.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "game/storage/TimestampUtil.h"

#ifndef SPLATDASH_DEV_SERVER_ADDRESS
#define SPLATDASH_DEV_SERVER_ADDRESS ""
#endif

namespace app_system {

using engine::Bytes;
using engine::Crypto;
using engine::Encoding;

std::string_view NetUtil::DevServerAddress() { return SPLATDASH_DEV_SERVER_ADDRESS; }

void NetUtil::SetDomain(std::string_view value) {
    domain = std::string(value);
    // The comparison is exact, so a loopback address with a port appended gets https. Without the
    // emptiness test, an empty value would match an unset development address.
    const bool local = value == "127.0.0.1" || (!DevServerAddress().empty() && value == DevServerAddress());
    // The base has no final slash, so the path given to GetApiRequestUrl must bring its own:
    // "/login" ends up as "/api/v1/login".
    url = std::string(local ? "http" : "https") + "://" + std::string(value) + "/api/v1";
}

std::string NetUtil::GetApiRequestUrl(std::string_view path) {
    if (!url) throw std::logic_error("GetApiRequestUrl: no base address has been set");
    return *url + std::string(path);
}

std::string NetUtil::GetUniqueId() { return Crypto::UuidV4(); }

std::string NetUtil::GetNonce() {
    // The padding is measured on one reading of the clock and the digits come from a second.
    const std::size_t digits = std::to_string(TimestampUtil::Timestamp()).size();
    // A 13-digit time gets 3 zeros, 16 characters in all. The comparison guards the subtraction,
    // which is unsigned and would wrap to a huge count for more than 16 digits.
    return std::string(digits < 16 ? 16 - digits : 0, '0') + std::to_string(TimestampUtil::Timestamp());
}

std::string NetUtil::EscapeUrl(std::string_view text) { return Encoding::PercentEncode(text); }

std::string NetUtil::ConvertMd5(std::string_view text) {
    const auto digest = Crypto::Md5(text);
    return Encoding::ToHex(digest.data(), digest.size());
}

std::string NetUtil::EncryptString(std::string_view aesKey, std::string_view aesIV, std::string_view encryptStringValue) {
    return Encoding::Base64Encode(EncryptBytes(aesKey, aesIV, Encoding::ToBytes(encryptStringValue)));
}

Bytes NetUtil::EncryptBytes(std::string_view aesKey, std::string_view aesIV, const Bytes& encryptBytes) {
    return Crypto::AesCbcEncryptZeroPadded(Encoding::ToBytes(aesKey), Encoding::ToBytes(aesIV), encryptBytes);
}

std::string NetUtil::DecryptString(std::string_view aesKey, std::string_view aesIV, std::string_view decryptStringValue) {
    return Encoding::ToText(DecryptStringToBytes(aesKey, aesIV, decryptStringValue));
}

Bytes NetUtil::DecryptStringToBytes(std::string_view aesKey, std::string_view aesIV, std::string_view decryptStringValue) {
    return Crypto::AesCbcDecryptZeroPadded(Encoding::ToBytes(aesKey), Encoding::ToBytes(aesIV),
                                           Encoding::Base64Decode(decryptStringValue));
}

std::optional<Bytes> NetUtil::DecryptBytes(std::string_view aesKey, std::string_view aesIV, const Bytes& decryptBytes) {
    try {
        return Crypto::AesCbcDecryptZeroPadded(Encoding::ToBytes(aesKey), Encoding::ToBytes(aesIV), decryptBytes);
    } catch (const std::exception& e) {
        // A wrong key or IV length ends here too, because the conversions and the cipher call
        // share the try block.
        engine::Log::Error(std::string("DecryptBytes Failed : ") + e.what());
        return std::nullopt;
    }
}

std::string NetUtil::DecryptBytesToString(std::string_view aesKey, std::string_view aesIV, const Bytes& decryptBytes) {
    const std::optional<Bytes> bytes = DecryptBytes(aesKey, aesIV, decryptBytes);
    // Turns the empty result back into an exception; the cause itself is only in the log line
    // DecryptBytes wrote.
    if (!bytes) throw engine::CryptoError("DecryptBytesToString: the bytes could not be decrypted");
    return Encoding::ToText(*bytes);
}

std::int64_t NetUtil::FromDateTime(std::string_view dateTimeString) { return TimestampUtil::FromDateTime(dateTimeString); }

std::chrono::local_seconds NetUtil::FromUnixTime(std::int64_t unixTimeLong) { return TimestampUtil::FromUnixTime(unixTimeLong); }

}  // namespace app_system
