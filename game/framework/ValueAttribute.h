#pragma once
#include "game/framework/ValueAttributeBase.h"

namespace app_system {

// The value annotation that ValueAttributeExtensions looks for.
class ValueAttribute : public ValueAttributeBase {
public:
    using ValueAttributeBase::ValueAttributeBase;
};

}  // namespace app_system
