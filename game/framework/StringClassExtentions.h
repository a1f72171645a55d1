#pragma once
#include <concepts>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Enum.h"

namespace app_system {

// String conveniences, and composite formatting: items "{index[,alignment][:format]}" filled
// from the arguments, "{{" and "}}" literal braces. A positive alignment pads on the left, a
// negative one on the right, counting characters. The format applies to numbers only (text,
// bools and enumeration members by name are written as they are), in the invariant culture:
//   standard  D, X (integers), F, N, P, E, G, R, with an optional precision of up to 99;
//   custom    "0" and "#" digits, ".", "," (groups of three, or / 1000 before the point),
//             "%", "E+0" exponents, 'quoted' and \escaped literals, ";" sections
//             (positive;negative;zero).
// Rounding takes halves away from zero, on the value as its type holds it (15 significant
// digits of a double, 7 of a float), so 1.005 shows as "1.01". With no format a number is
// written in its shortest exact form (2.5f -> "2.5", 1e15 -> "1E+15").
// A malformed pattern, an index without an argument, or a format a number cannot take
// (currency, "D" of a fraction, an unknown letter) throws std::invalid_argument quoting the
// pattern.
class StringClassExtentions {
public:
    StringClassExtentions() = delete;

    static bool IsNullOrEmpty(const char* self) { return self == nullptr || *self == '\0'; }
    static bool IsNullOrEmpty(std::string_view self) { return self.empty(); }
    static bool IsNotNullOrEmpty(const char* self) { return !IsNullOrEmpty(self); }
    static bool IsNotNullOrEmpty(std::string_view self) { return !IsNullOrEmpty(self); }

    // A signed integer remembers the width of its type: "X" of -1 as an int is "FFFFFFFF".
    struct SignedArg {
        long long value;
        int bytes;
    };
    // One argument, keeping its type so that a numeric format can tell numbers from text.
    using FormatArg = std::variant<std::string, bool, SignedArg, unsigned long long, float, double>;

    static std::string FormatString(std::string_view self, const std::vector<FormatArg>& args);
    template <class... Args>
    static std::string FormatString(std::string_view self, const Args&... args) {
        return FormatString(self, std::vector<FormatArg>{ToArg(args)...});
    }

    // "<size={0}>{1}</size>" and "<color={0}>{1}</color>" rich-text markup.
    static std::string FormatSize(std::string_view message, int messageSize);
    static std::string FormatColor(std::string_view message, std::string_view colorCode);

    static FormatArg ToArg(std::string_view value) { return std::string(value); }
    static FormatArg ToArg(const char* value) { return value ? std::string(value) : std::string(); }
    static FormatArg ToArg(const std::string& value) { return value; }
    static FormatArg ToArg(bool value) { return value; }
    static FormatArg ToArg(char value) { return std::string(1, value); }
    template <std::signed_integral N>
        requires(!std::same_as<N, char>)
    static FormatArg ToArg(N value) {
        return SignedArg{value, static_cast<int>(sizeof(N))};
    }
    template <std::unsigned_integral N>
        requires(!std::same_as<N, bool> && !std::same_as<N, char>)
    static FormatArg ToArg(N value) {
        return static_cast<unsigned long long>(value);
    }
    static FormatArg ToArg(float value) { return value; }
    static FormatArg ToArg(double value) { return value; }
    static FormatArg ToArg(long double value) { return static_cast<double>(value); }
    // A declared enumeration reads as its member's name; a value that is no single member, as
    // its number.
    template <engine::DeclaredEnum E>
    static FormatArg ToArg(E value) {
        if (const auto* entry = engine::FindEnumEntry(value)) return std::string(entry->name);
        return SignedArg{static_cast<long long>(value), static_cast<int>(sizeof(E))};
    }
};

}  // namespace app_system
