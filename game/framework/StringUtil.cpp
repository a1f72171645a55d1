#include "game/framework/StringUtil.h"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace app_system {
namespace {

// The first character in upper or lower case (culture-invariant), the rest unchanged.
std::string WithFirstCase(std::string_view text, bool upper) {
    if (text.empty()) return std::string(text);
    utf8proc_int32_t c = 0;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const utf8proc_ssize_t length = utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(text.size()), &c);
    if (length <= 0) return std::string(text);  // ill-formed bytes are left as they are
    // Unicode's simple case mappings. U+00DF (sharp s) has no simple upper case; utf8proc gives
    // it U+1E9E, which only its full mapping (to "SS") would replace, so it stays as it is.
    const utf8proc_int32_t mapped = upper ? (c == 0xDF ? c : utf8proc_toupper(c)) : utf8proc_tolower(c);
    utf8proc_uint8_t buffer[4];
    const utf8proc_ssize_t mappedLength = utf8proc_encode_char(mapped, buffer);
    std::string out(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(mappedLength));
    out.append(text.substr(static_cast<std::size_t>(length)));
    return out;
}

}  // namespace

std::string StringUtil::ToSigned(int value) {
    if (value == 0) return "+";
    // Widened so that the smallest int keeps its digits.
    const long long v = value;
    return (v > 0 ? "+" : "-") + std::to_string(v > 0 ? v : -v);
}

std::string StringUtil::ToSigned(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Infinity" : "-Infinity";
    // Rounding happens once, in whole tenths, so a carry reaches the integer part: 0.96 gives 10
    // tenths, hence whole 1, decimal 0 and "+1".
    const double tenths = std::round(std::fabs(static_cast<double>(value)) * 10.0);
    // Tested before the sign is chosen, so -0.04 gives "+" and not "-".
    if (tenths == 0) return "+";
    const double whole = std::floor(tenths / 10.0);
    const int decimal = static_cast<int>(tenths - whole * 10.0);
    std::string out = value < 0 ? "-" : "+";
    if (whole > 0) {
        // The largest float has 39 integer digits, so 64 bytes are enough.
        char digits[64];
        std::snprintf(digits, sizeof digits, "%.0f", whole);
        out += digits;
    }
    if (decimal != 0) {
        out += '.';
        out += static_cast<char>('0' + decimal);
    }
    return out;
}

std::string StringUtil::SnakeToUpperCamel(std::string_view str, std::string_view separater) {
    if (str.empty()) return std::string(str);
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    // A missing underscore makes end the text's size, and end + 1 then stops the loop. In "a__b"
    // the empty middle part has end equal to begin and is skipped.
    while (begin <= str.size()) {
        const std::size_t end = std::min(str.find('_', begin), str.size());
        if (end > begin) parts.push_back(str.substr(begin, end - begin));
        begin = end + 1;
    }
    if (parts.empty())
        throw std::invalid_argument("StringUtil.SnakeToUpperCamel: '" + std::string(str) + "' has no words");
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separater;
        out += WithFirstCase(parts[i], true);
    }
    return out;
}

std::string StringUtil::SnakeToLowerCamel(std::string_view str) {
    if (str.empty()) return std::string(str);
    // "hello_big_world" becomes "HelloBigWorld", then "helloBigWorld". Text made of underscores
    // only throws here too.
    return WithFirstCase(SnakeToUpperCamel(str, ""), false);
}

std::string StringUtil::TrimDelimiter(std::string_view str, std::string_view delimiter) {
    if (delimiter.empty()) return std::string(str);
    const std::size_t at = str.find(delimiter);
    if (at == std::string_view::npos) return std::string(str);
    return std::string(str.substr(at + delimiter.size()));
}

}  // namespace app_system
