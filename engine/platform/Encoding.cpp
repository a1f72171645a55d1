/*
 * Turns bytes into hex, Base64 and percent-encoded text, and Base64 back into bytes. Mbed TLS does
 * the Base64 conversion, while the strict rules on length, alphabet and padding are checked here
 * before it is called. The functions share no state.
 */
#include "engine/platform/Encoding.h"

#include <mbedtls/base64.h>

namespace engine {

std::string Encoding::ToHex(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: 0x3f gives "3" and then "f".
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0x0f]);
    }
    return out;
}

std::string Encoding::Base64Encode(const Bytes& bytes) {
    if (bytes.empty()) return {};
    // Room for the text and the terminating NUL Mbed TLS writes after it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    std::size_t written = 0;
    if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &written, bytes.data(),
                              bytes.size()) != 0)
        throw EncodingError("Base64: " + std::to_string(bytes.size()) + " bytes do not encode");
    // The written count leaves out the NUL, so this trims it: 4 bytes get 9 characters of room and
    // end as 8.
    out.resize(written);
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
    // At least 4 characters are certain by now, so looking one before the last is in range. "TQ=="
    // counts 2.
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    // An "=" before the counted padding fails here as an invalid character. So do line breaks,
    // which Mbed TLS alone would skip.
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Char(text[i]))
            throw EncodingError("Base64 text has an invalid character at position " + std::to_string(i));
    // Room for the unpadded case; "TQ==" reserves 3 bytes and is cut to the 1 written.
    Bytes out(3 * (text.size() / 4));
    std::size_t written = 0;
    if (mbedtls_base64_decode(out.data(), out.size(), &written, reinterpret_cast<const unsigned char*>(text.data()),
                              text.size()) != 0)
        throw EncodingError("Base64 text does not decode");
    out.resize(written);
    return out;
}

std::string Encoding::PercentEncode(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned before the shift below: a negative char would index outside the digit table.
        // Multi-byte UTF-8 is escaped byte by byte, so C3 A9 becomes "%C3%A9".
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
