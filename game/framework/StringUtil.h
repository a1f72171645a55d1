#pragma once
#include <string>
#include <string_view>

namespace app_system {

// Small text conversions. Strings are UTF-8.
class StringUtil {
public:
    StringUtil() = delete;

    // "+7", "-7", and the plus sign alone for 0.
    static std::string ToSigned(int value);
    // One decimal place, sign always written, no leading 0 and no ".0": 2 -> "+2",
    // 0.5 -> "+.5", 1.24 -> "+1.2", -3 -> "-3", 0 -> "+". Halves round away from zero; a
    // negative value that rounds to 0 is written as 0 ("+").
    static std::string ToSigned(float value);

    // "hello_big_world" -> "Hello Big World" with " "; empty parts vanish. A text of
    // underscores only has no parts and throws std::invalid_argument.
    static std::string SnakeToUpperCamel(std::string_view str, std::string_view separater);
    static std::string SnakeToLowerCamel(std::string_view str);

    // The part after the first occurrence of delimiter (an exact, ordinal match); str when the
    // delimiter is empty or absent.
    static std::string TrimDelimiter(std::string_view str, std::string_view delimiter);
};

}  // namespace app_system
