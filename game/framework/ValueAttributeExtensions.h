#pragma once
#include "game/framework/ValueAttribute.h"

namespace app_system {

class ValueAttributeExtensions {
public:
    ValueAttributeExtensions() = delete;

    // The member's numbers; throw engine::EnumError when it has none.
    template <engine::DeclaredEnum E>
    static int GetIntValue(E enumValue) {
        return ValueAttributeBase::GetIntValue<ValueAttribute>(enumValue);
    }
    template <engine::DeclaredEnum E>
    static float GetFloatValue(E enumValue) {
        return ValueAttributeBase::GetFloatValue<ValueAttribute>(enumValue);
    }
};

}  // namespace app_system
