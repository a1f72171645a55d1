#pragma once
#include "game/framework/LabelAttributeBase.h"

namespace app_system {

// The label annotation that LabelAttributeExtensions.GetLabel looks for.
class LabelAttribute : public LabelAttributeBase {
public:
    using LabelAttributeBase::LabelAttributeBase;
};

}  // namespace app_system
