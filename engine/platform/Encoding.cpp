/*
 * Turns bytes into hexadecimal, Base64 and percent-encoded text, and Base64 back into bytes, with
 * no shared state. Base64 goes through OpenSSL's block functions, the rest is done one nibble at a
 * time.
 */
#include "engine/platform/Encoding.h"

#include <openssl/evp.h>

namespace engine {

std::string Encoding::ToHex(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0x0f]);
    }
    return out;
}

std::string Encoding::Base64Encode(const Bytes& bytes) {
    if (bytes.empty()) return {};
    // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

namespace {
bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

Bytes Encoding::Base64Decode(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() % 4 != 0)
        throw EncodingError("Base64 text of " + std::to_string(text.size()) + " characters is not a multiple of 4");
    std::size_t padding = 0;
    // The size is at least 4 here, so the second last character exists. An "=" before the counted
    // padding fails the check below.
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Char(text[i]))
            throw EncodingError("Base64 text has an invalid character at position " + std::to_string(i));
    // OpenSSL decodes the padding as zero bytes; they are cut off below.
    Bytes out(3 * (text.size() / 4));
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) throw EncodingError("Base64 text does not decode");
    // "TQ==" decodes to 3 written bytes; less its padding of 2, the single byte 0x4D is left.
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

std::string Encoding::PercentEncode(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, because a negative char would index before kDigits; byte 0xE9 becomes "%E9".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kDigits[c >> 4]);
            out.push_back(kDigits[c & 0x0f]);
        }
    }
    return out;
}

}  // namespace engine
