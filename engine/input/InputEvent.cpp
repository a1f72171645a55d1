/*
 * Translates event types to their text names and back through one table, so both directions agree.
 */
#include "engine/input/InputEvent.h"

#include <array>
#include <utility>

namespace engine {
namespace {
constexpr std::array<std::pair<InputEvent::Type, std::string_view>, 7> kNames{{
    {InputEvent::Type::MouseDown, "mouse-down"},
    {InputEvent::Type::MouseUp, "mouse-up"},
    {InputEvent::Type::MouseMove, "mouse-move"},
    {InputEvent::Type::FingerDown, "finger-down"},
    {InputEvent::Type::FingerMove, "finger-move"},
    {InputEvent::Type::FingerUp, "finger-up"},
    {InputEvent::Type::FingerCancel, "finger-cancel"},
}};
}  // namespace

std::string_view InputEvent::Name(Type type) {
    for (const auto& [t, name] : kNames)
        if (t == type) return name;
    // Not a name in the table, so TypeNamed does not turn it back into a type.
    return "?";
}

// The match is exact, including case; "Mouse-Down" gives no type.
std::optional<InputEvent::Type> InputEvent::TypeNamed(std::string_view name) {
    for (const auto& [t, n] : kNames)
        if (n == name) return t;
    return std::nullopt;
}

}  // namespace engine
