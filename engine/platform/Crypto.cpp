/*
 * Wraps Mbed TLS and the system's random source so that failures surface as CryptoError instead of
 * return codes. Both AES entry points share RunCipher, which checks sizes before it sets up a
 * context; encryption pads first, and decryption hands the padding back. UuidV4 builds on
 * RandomBytes and Encoding::ToHex. Nothing is kept between calls.
 */
#include "engine/platform/Crypto.h"

#include <mbedtls/aes.h>
#include <mbedtls/md.h>
#include <mbedtls/md5.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// Mbed TLS reports failures as negative codes; the code goes into the message.
[[noreturn]] void Fail(const std::string& what, int code) {
    char hex[16];
    // The sign is printed by hand and the code negated to match: -32 reads "-0x0020", the way Mbed
    // TLS lists its codes.
    std::snprintf(hex, sizeof hex, "-0x%04x", static_cast<unsigned>(-code));
    throw CryptoError(what + " (Mbed TLS error " + hex + ")");
}

const unsigned char* Data(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The context is wiped whichever way the call ends.
struct AesContext {
    mbedtls_aes_context ctx;
    AesContext() { mbedtls_aes_init(&ctx); }
    ~AesContext() { mbedtls_aes_free(&ctx); }
    // Not copyable: the context can hold a pointer to round keys inside its own buffer, which a
    // copy would leave aimed at the original.
    AesContext(const AesContext&) = delete;
    AesContext& operator=(const AesContext&) = delete;
};

Bytes RunCipher(const Bytes& key, const Bytes& iv, const Bytes& input, bool encrypt) {
    if (iv.size() != 16)
        throw CryptoError("AES initialisation vector must be 16 bytes, got " + std::to_string(iv.size()));
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        throw CryptoError("AES key must be 16, 24 or 32 bytes, got " + std::to_string(key.size()));
    // Empty input passes this check and comes back empty, but the key and vector are still checked
    // first.
    if (input.size() % 16 != 0)
        throw CryptoError("AES input of " + std::to_string(input.size()) + " bytes is not a multiple of 16");
    AesContext aes;
    const unsigned bits = static_cast<unsigned>(key.size() * 8);
    // Decryption needs its own key schedule, so the direction chosen here must match the mode
    // given to the CBC call below.
    const int keyed = encrypt ? mbedtls_aes_setkey_enc(&aes.ctx, key.data(), bits)
                              : mbedtls_aes_setkey_dec(&aes.ctx, key.data(), bits);
    if (keyed != 0) Fail("AES: cannot set the key", keyed);
    // CBC chains through the vector it is given: a copy, so the caller's stays as it was.
    unsigned char chain[16];
    std::memcpy(chain, iv.data(), sizeof chain);
    Bytes out(input.size());
    // The zero padding is applied by the caller; CBC itself pads nothing.
    if (!input.empty()) {
        const int done = mbedtls_aes_crypt_cbc(&aes.ctx, encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT,
                                               input.size(), chain, input.data(), out.data());
        if (done != 0) Fail("AES: cipher failed", done);
    }
    return out;
}

}  // namespace

Crypto::Sha256Digest Crypto::HmacSha256(std::string_view key, std::string_view data) {
    const mbedtls_md_info_t* sha256 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    if (!sha256) throw CryptoError("HMAC-SHA256: SHA-256 is not available");
    // The library is not told the size of the output; the array must have the 32 bytes that
    // SHA-256 fills.
    Sha256Digest out{};
    const int done = mbedtls_md_hmac(sha256, Data(key), key.size(), Data(data), data.size(), out.data());
    if (done != 0) Fail("HMAC-SHA256 failed", done);
    return out;
}

Crypto::Md5Digest Crypto::Md5(std::string_view data) {
    Md5Digest out{};
    const int done = mbedtls_md5_ret(Data(data), data.size(), out.data());
    if (done != 0) Fail("MD5 failed", done);
    return out;
}

Bytes Crypto::AesCbcEncryptZeroPadded(const Bytes& key, const Bytes& iv, const Bytes& plaintext) {
    Bytes padded = plaintext;
    // Rounds up to whole blocks: 17 bytes become 32, 16 stay 16, and 0 stay 0.
    padded.resize((plaintext.size() + 15) / 16 * 16, 0);
    return RunCipher(key, iv, padded, true);
}

Bytes Crypto::AesCbcDecryptZeroPadded(const Bytes& key, const Bytes& iv, const Bytes& ciphertext) {
    // The result is as long as the ciphertext. Padding zeros look the same as zeros that ended the
    // plaintext, so a caller that needs the exact length must carry it separately.
    return RunCipher(key, iv, ciphertext, false);
}

Bytes Crypto::RandomBytes(std::size_t count) {
    Bytes out(count);
    // getentropy: the kernel's random source on Linux, the browser's crypto.getRandomValues on
    // the web; at most 256 bytes a call.
    for (std::size_t at = 0; at < count;) {
        // A request for 600 bytes is filled as 256, 256 and 88.
        const std::size_t chunk = std::min<std::size_t>(count - at, 256);
        // Throwing here means a partly filled buffer never reaches the caller.
        if (getentropy(out.data() + at, chunk) != 0)
            throw CryptoError(std::string("secure random source failed: ") + std::strerror(errno));
        at += chunk;
    }
    return out;
}

std::string Crypto::UuidV4() {
    Bytes b = RandomBytes(16);
    // The masks keep the random low bits and fix the high ones: 0xff becomes 0x4f here and 0xbf in
    // the next line, leaving 122 random bits.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    const std::string hex = Encoding::ToHex(b);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

}  // namespace engine
