#pragma once
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Enum.h"

namespace app_system {

// String conveniences, and composite formatting with positional placeholders: "{0}" is the
// first argument, "{1,-5}" the second left-aligned in 5 columns (",5" aligns right), "{{" and
// "}}" are literal braces. A malformed pattern, an index without an argument, or a format
// specifier after ':' throws std::invalid_argument naming the pattern.
class StringClassExtentions {
public:
    StringClassExtentions() = delete;

    static bool IsNullOrEmpty(const char* self) { return self == nullptr || *self == '\0'; }
    static bool IsNullOrEmpty(std::string_view self) { return self.empty(); }
    static bool IsNotNullOrEmpty(const char* self) { return !IsNullOrEmpty(self); }
    static bool IsNotNullOrEmpty(std::string_view self) { return !IsNullOrEmpty(self); }

    static std::string FormatString(std::string_view self, const std::vector<std::string>& args);
    template <class... Args>
    static std::string FormatString(std::string_view self, const Args&... args) {
        return FormatString(self, std::vector<std::string>{ToText(args)...});
    }

    // "<size={0}>{1}</size>" and "<color={0}>{1}</color>" rich-text markup.
    static std::string FormatSize(std::string_view message, int messageSize);
    static std::string FormatColor(std::string_view message, std::string_view colorCode);

    // How an argument reads in a formatted text: numbers in their shortest exact form
    // (2.5f -> "2.5", 2.0f -> "2"), bools as "True"/"False", declared enumerations by member
    // name (a value that is no single member by its number).
    static std::string ToText(std::string_view value) { return std::string(value); }
    static std::string ToText(const char* value) { return value ? std::string(value) : std::string(); }
    static std::string ToText(const std::string& value) { return value; }
    static std::string ToText(bool value) { return value ? "True" : "False"; }
    static std::string ToText(char value) { return std::string(1, value); }
    template <class N>
        requires(std::is_arithmetic_v<N> && !std::same_as<N, bool> && !std::same_as<N, char>)
    static std::string ToText(N value) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }
    template <engine::DeclaredEnum E>
    static std::string ToText(E value) {
        if (const auto* entry = engine::FindEnumEntry(value)) return std::string(entry->name);
        return ToText(static_cast<long long>(value));
    }
};

}  // namespace app_system
