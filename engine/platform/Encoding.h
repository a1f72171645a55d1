#pragma once
// Text forms of bytes: hexadecimal, Base64 (RFC 4648, standard alphabet with "=" padding) and
// percent-encoding (RFC 3986).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

class EncodingError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Encoding {
public:
    static Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
    static std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    static std::string ToHex(const std::uint8_t* data, std::size_t size);  // lower-case
    static std::string ToHex(const Bytes& bytes) { return ToHex(bytes.data(), bytes.size()); }

    static std::string Base64Encode(const Bytes& bytes);
    // Strict: only the standard alphabet, length a multiple of 4, padding only at the end.
    // Throws EncodingError naming what is wrong.
    static Bytes Base64Decode(std::string_view text);

    // Keeps only A-Z a-z 0-9 - . _ ~; every other byte becomes %XX (upper-case hex).
    static std::string PercentEncode(std::string_view text);
};

}  // namespace engine
