/*
 * Wraps OpenSSL for HMAC-SHA256, MD5, AES-CBC with zero padding, random bytes and version 4 UUIDs.
 * Both AES directions go through RunCipher, which checks the sizes of key, vector and input before
 * OpenSSL sees the raw pointers. A failed OpenSSL call ends in Fail, which throws CryptoError with
 * the queued reasons, so callers never receive a partial result. Contexts live in unique_ptr
 * handles and are freed on that path too.
 */
#include "engine/platform/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace engine {
namespace {

struct MacDeleter {
    void operator()(EVP_MAC* m) const { EVP_MAC_free(m); }
};
struct MacCtxDeleter {
    void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using MacHandle = std::unique_ptr<EVP_MAC, MacDeleter>;
using MacCtxHandle = std::unique_ptr<EVP_MAC_CTX, MacCtxDeleter>;
using MdCtxHandle = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;
using CipherCtxHandle = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// OpenSSL keeps its reasons on a per-thread queue; take them all so none leaks into a later call.
[[noreturn]] void Fail(const std::string& what) {
    std::string reason;
    // ERR_get_error removes the oldest entry and returns 0 once the queue is empty, so the reasons
    // are joined in the order they arose.
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!reason.empty()) reason += "; ";
        reason += buffer;
    }
    throw CryptoError(reason.empty() ? what : what + ": " + reason);
}

const unsigned char* Data(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

const EVP_CIPHER* AesCbcFor(const Bytes& key, const Bytes& iv) {
    // OpenSSL takes the vector and key as bare pointers and reads as many bytes as the cipher
    // needs, so a short buffer would be read past its end.
    if (iv.size() != 16)
        throw CryptoError("AES initialisation vector must be 16 bytes, got " + std::to_string(iv.size()));
    switch (key.size()) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: throw CryptoError("AES key must be 16, 24 or 32 bytes, got " + std::to_string(key.size()));
    }
}

Bytes RunCipher(const Bytes& key, const Bytes& iv, const Bytes& input, bool encrypt) {
    const EVP_CIPHER* cipher = AesCbcFor(key, iv);
    // With padding switched off, OpenSSL cannot finish a partial block; checking here gives a
    // clearer error than a failed final call.
    if (input.size() % 16 != 0)
        throw CryptoError("AES input of " + std::to_string(input.size()) + " bytes is not a multiple of 16");
    CipherCtxHandle ctx(EVP_CIPHER_CTX_new());
    if (!ctx) Fail("AES: cannot create a cipher context");
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        Fail("AES: cannot initialise the cipher");
    // The zero padding is applied by the caller; OpenSSL's own padding would add a block.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // Leaves one spare block, as OpenSSL asks of output buffers; it also keeps the pointer valid
    // for empty input. The resize below trims it to what was written.
    Bytes out(input.size() + 16);
    int written = 0, tail = 0;
    if (!input.empty() &&
        EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        Fail("AES: cipher update failed");
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) Fail("AES: cipher final failed");
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace

Crypto::Sha256Digest Crypto::HmacSha256(std::string_view key, std::string_view data) {
    MacHandle mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) Fail("HMAC-SHA256: HMAC is not available");
    MacCtxHandle ctx(EVP_MAC_CTX_new(mac.get()));
    if (!ctx) Fail("HMAC-SHA256: cannot create a context");
    char digestName[] = "SHA256";
    // Length 0 makes OpenSSL measure the string itself. The parameter only points at digestName,
    // so that array must outlive the init call.
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                                 OSSL_PARAM_construct_end()};
    // An empty key is legal for HMAC; OpenSSL wants a non-null pointer for it.
    static const unsigned char kNoKey = 0;
    if (EVP_MAC_init(ctx.get(), key.empty() ? &kNoKey : Data(key), key.size(), params) != 1)
        Fail("HMAC-SHA256: cannot initialise");
    if (EVP_MAC_update(ctx.get(), Data(data), data.size()) != 1) Fail("HMAC-SHA256: update failed");
    Sha256Digest out{};
    std::size_t length = 0;
    // The length check makes sure the whole digest was filled, not just its first bytes.
    if (EVP_MAC_final(ctx.get(), out.data(), &length, out.size()) != 1 || length != out.size())
        Fail("HMAC-SHA256: final failed");
    return out;
}

Crypto::Md5Digest Crypto::Md5(std::string_view data) {
    MdCtxHandle ctx(EVP_MD_CTX_new());
    if (!ctx) Fail("MD5: cannot create a context");
    if (EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) Fail("MD5: not available");
    if (EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1) Fail("MD5: update failed");
    Md5Digest out{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1 || length != out.size()) Fail("MD5: final failed");
    return out;
}

Bytes Crypto::AesCbcEncryptZeroPadded(const Bytes& key, const Bytes& iv, const Bytes& plaintext) {
    Bytes padded = plaintext;
    // Rounds up to whole blocks: 20 bytes become 32, while 16 stay 16 and empty stays empty. No
    // block is added to full input, so the padding length is not recorded anywhere.
    padded.resize((plaintext.size() + 15) / 16 * 16, 0);
    return RunCipher(key, iv, padded, true);
}

Bytes Crypto::AesCbcDecryptZeroPadded(const Bytes& key, const Bytes& iv, const Bytes& ciphertext) {
    // The padding zeros stay on the result, because they cannot be told from zeros that ended the
    // plaintext. A caller who needs the exact length must know it from elsewhere.
    return RunCipher(key, iv, ciphertext, false);
}

Bytes Crypto::RandomBytes(std::size_t count) {
    Bytes out(count);
    // A count of zero skips the generator and returns an empty buffer.
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) Fail("secure random source failed");
    return out;
}

std::string Crypto::UuidV4() {
    Bytes b = RandomBytes(16);
    // The masks keep the random low bits and fix the high ones: 0xAB in byte 6 becomes 0x4B, and
    // 0xFF in byte 8 becomes 0xBF.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    const std::string hex = Encoding::ToHex(b);
    // Offsets count hex digits, two per byte, so bytes 6 and 8 open the third and fourth groups.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

}  // namespace engine
