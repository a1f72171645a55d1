#pragma once
// Digests and ciphers on Mbed TLS, secure random values from the system. Failures throw
// CryptoError with a message that names the operation and the reason.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/platform/Encoding.h"

namespace engine {

class CryptoError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Crypto {
public:
    using Sha256Digest = std::array<std::uint8_t, 32>;
    using Md5Digest = std::array<std::uint8_t, 16>;

    static Sha256Digest HmacSha256(std::string_view key, std::string_view data);
    static Md5Digest Md5(std::string_view data);

    // AES in CBC mode with zero padding: the plaintext is padded with zero bytes to the next
    // multiple of 16 (none when it already is one); decryption keeps the padding. The key is
    // 16, 24 or 32 bytes, the initialisation vector 16 bytes.
    static Bytes AesCbcEncryptZeroPadded(const Bytes& key, const Bytes& iv, const Bytes& plaintext);
    static Bytes AesCbcDecryptZeroPadded(const Bytes& key, const Bytes& iv, const Bytes& ciphertext);

    static Bytes RandomBytes(std::size_t count);  // from the operating system's secure source
    static std::string UuidV4();                  // 8-4-4-4-12 lower-case hex digits
};

}  // namespace engine
