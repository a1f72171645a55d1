#pragma once
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// One raw happening of a frame's input, as a device reports it. Positions are screen pixels
// from the bottom-left corner. `id` is the mouse button (0 left, 1 right, 2 middle) or the
// finger (0 or more); a mouse move has none.
struct InputEvent {
    enum class Type { MouseDown, MouseUp, MouseMove, FingerDown, FingerMove, FingerUp, FingerCancel };

    Type type = Type::MouseMove;
    int id = 0;
    Vec2 position{0, 0};

    static InputEvent MouseDown(int button, Vec2 at) { return {Type::MouseDown, button, at}; }
    static InputEvent MouseUp(int button, Vec2 at) { return {Type::MouseUp, button, at}; }
    static InputEvent MouseMove(Vec2 to) { return {Type::MouseMove, 0, to}; }
    static InputEvent FingerDown(int finger, Vec2 at) { return {Type::FingerDown, finger, at}; }
    static InputEvent FingerMove(int finger, Vec2 to) { return {Type::FingerMove, finger, to}; }
    static InputEvent FingerUp(int finger, Vec2 at) { return {Type::FingerUp, finger, at}; }
    static InputEvent FingerCancel(int finger, Vec2 at) { return {Type::FingerCancel, finger, at}; }

    bool isMouse() const { return type == Type::MouseDown || type == Type::MouseUp || type == Type::MouseMove; }
    bool hasId() const { return type != Type::MouseMove; }
    bool operator==(const InputEvent&) const = default;

    // The names of recorded input files ("mouse-down", "finger-move", ...).
    static std::string_view Name(Type type);
    static std::optional<Type> TypeNamed(std::string_view name);
};

}  // namespace engine
