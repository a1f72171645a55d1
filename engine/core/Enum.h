#pragma once
// Enumerations declare a table of their members once; names, labels and attached numbers are
// read from it (scene data by name, tables by name or number, UI labels).
//
//   template <> struct engine::EnumTable<Fruit> {
//       static constexpr EnumEntry<Fruit> entries[] = {{"Apple", Fruit::Apple, "Red apple"}};
//   };
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <class E>
struct EnumEntry {
    std::string_view name;
    E value;
    const char* label = nullptr;          // a display label, when the member has one
    std::optional<int> intValue{};        // an attached integer, when the member has one
    std::optional<float> floatValue{};    // an attached float, when the member has one
};

template <class E>
struct EnumTable;  // specialised per enumeration

template <class E>
concept DeclaredEnum = std::is_enum_v<E> && requires { EnumTable<E>::entries; };

class EnumError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <DeclaredEnum E>
std::span<const EnumEntry<E>> EnumEntries() {
    return std::span<const EnumEntry<E>>(EnumTable<E>::entries);
}

// The one member with this value, or none (an undeclared number or a combination of flags).
template <DeclaredEnum E>
const EnumEntry<E>* FindEnumEntry(E value) {
    const EnumEntry<E>* found = nullptr;
    for (const auto& e : EnumEntries<E>()) {
        if (e.value == value) {
            if (found) return nullptr;  // two members share the number: not one single member
            found = &e;
        }
    }
    return found;
}

template <DeclaredEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& e : EnumEntries<E>())
        if (e.name == name) return e.value;
    return std::nullopt;
}

template <DeclaredEnum E>
std::string_view EnumName(E value) {
    const auto* e = FindEnumEntry(value);
    if (!e) throw EnumError("no member has the value " + std::to_string(static_cast<long long>(value)));
    return e->name;
}

template <DeclaredEnum E>
bool IsDeclaredValue(std::underlying_type_t<E> raw) {
    for (const auto& e : EnumEntries<E>())
        if (static_cast<std::underlying_type_t<E>>(e.value) == raw) return true;
    return false;
}

}  // namespace engine
