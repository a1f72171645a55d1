#pragma once
#include "engine/core/Enum.h"

namespace engine {

// How AddForce / AddTorque read their vector.
enum class ForceMode {
    Force,           // mass * distance / s^2, applied over the step
    Acceleration,    // distance / s^2 over the step, ignoring mass
    Impulse,         // mass * distance / s, at once
    VelocityChange,  // distance / s, at once, ignoring mass
};

template <>
struct EnumTable<ForceMode> {
    static constexpr EnumEntry<ForceMode> entries[] = {
        {"Force", ForceMode::Force}, {"Acceleration", ForceMode::Acceleration},
        {"Impulse", ForceMode::Impulse}, {"VelocityChange", ForceMode::VelocityChange}};
};

}  // namespace engine
