#pragma once
// Conventions of the game's web API: base address, session data, nonce, unique ids, escaping,
// MD5 and the AES payload cipher (CBC, zero padding). No request is sent from here. Errors
// (bad key or IV length, bad Base64, ciphertext not a multiple of 16 bytes, a bad date text)
// throw to the caller, except DecryptBytes, which logs and returns none.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Encoding.h"

namespace app_system {

class NetUtil {
public:
    static constexpr std::chrono::sys_seconds unixTime{};

    // Plain HTTP for the loopback address and the development server's address (a build
    // setting; empty when the build names none), HTTPS for every other domain.
    static void SetDomain(std::string_view value);
    static std::optional<std::string> GetDomain() { return domain; }
    static void SetApiRequestUrl(std::string_view value) { url = std::string(value); }
    static std::string GetApiRequestUrl(std::string_view path);  // throws when no base address is set
    static std::string_view DevServerAddress();

    static void SetServerSecretKey(std::string_view value) { serverSecretKey = std::string(value); }
    static std::optional<std::string> ServerSecretKey() { return serverSecretKey; }
    static void SetSessionKey(std::string_view lsessionKey) { sessionKey = std::string(lsessionKey); }
    static std::optional<std::string> GetSessionKey() { return sessionKey; }
    static std::optional<std::string> GetAuthToken() { return sessionKey; }
    static void SetAuthRequestorId(std::string_view lrequestorId) { requestorId = std::string(lrequestorId); }
    static std::optional<std::string> GetAuthRequestorId() { return requestorId; }

    static std::string GetUniqueId();
    static std::string GetNonce();
    static std::string EscapeUrl(std::string_view text);
    static std::string ConvertMd5(std::string_view text);

    static std::string EncryptString(std::string_view aesKey, std::string_view aesIV, std::string_view encryptStringValue);
    static engine::Bytes EncryptBytes(std::string_view aesKey, std::string_view aesIV, const engine::Bytes& encryptBytes);
    static std::string DecryptString(std::string_view aesKey, std::string_view aesIV, std::string_view decryptStringValue);
    static engine::Bytes DecryptStringToBytes(std::string_view aesKey, std::string_view aesIV,
                                              std::string_view decryptStringValue);
    static std::optional<engine::Bytes> DecryptBytes(std::string_view aesKey, std::string_view aesIV,
                                                     const engine::Bytes& decryptBytes);
    static std::string DecryptBytesToString(std::string_view aesKey, std::string_view aesIV,
                                            const engine::Bytes& decryptBytes);

    static std::int64_t FromDateTime(std::string_view dateTimeString);
    static std::chrono::local_seconds FromUnixTime(std::int64_t unixTimeLong);

private:
    static inline std::optional<std::string> url;
    static inline std::optional<std::string> sessionKey;
    static inline std::optional<std::string> requestorId;
    static inline std::optional<std::string> domain;
    static inline std::optional<std::string> serverSecretKey;
};

}  // namespace app_system
