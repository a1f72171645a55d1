#pragma once
#include "game/framework/LabelAttribute.h"

namespace app_system {

class LabelAttributeExtensions {
public:
    LabelAttributeExtensions() = delete;

    // The member's label; throws engine::EnumError when it has none.
    template <engine::DeclaredEnum E>
    static std::string GetLabel(E value) {
        return LabelAttributeBase::Get<LabelAttribute>(value);
    }
};

}  // namespace app_system
