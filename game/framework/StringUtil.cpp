/*
 * Turns numbers and snake-case names into display text. Nothing here keeps state between calls;
 * each function returns a new string. The two camel-case conversions are layered: the lower form
 * runs the upper form with an empty separator and then lowers its first character, and both change
 * case through one ICU-based helper.
 */
#include "game/framework/StringUtil.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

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
    int32_t i = 0;
    UChar32 c = 0;
    // Moves i past the first character, so i is the byte offset where the unchanged tail starts.
    U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
    if (c < 0) return std::string(text);  // ill-formed bytes are left as they are
    const UChar32 mapped = upper ? u_toupper(c) : u_tolower(c);
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool error = false;
    // The mapped character is encoded afresh because its byte length can differ: U+0131 takes two
    // bytes, its upper case "I" takes one.
    U8_APPEND(buffer, length, U8_MAX_LENGTH, mapped, error);
    if (error) return std::string(text);
    std::string out(buffer, static_cast<std::size_t>(length));
    out.append(text.substr(static_cast<std::size_t>(i)));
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
