/*
 * Builds the errors for failed enum value lookups. The Find template in the header passes the
 * enum's type_info, so these functions need not be templates themselves.
 */
#include "game/framework/ValueAttributeBase.h"

#include "engine/scene/TypeRegistry.h"

namespace app_system {

void ValueAttributeBase::ThrowNoMember(const std::type_info& enumType, long long value) {
    // The number is printed because no member name exists for it.
    throw engine::EnumError(engine::detail::Demangle(enumType.name()) + ": the value " + std::to_string(value) +
                            " is not one single member");
}

void ValueAttributeBase::ThrowNoValue(const std::type_info& enumType, std::string_view member) {
    throw engine::EnumError(engine::detail::Demangle(enumType.name()) + "::" + std::string(member) +
                            " has no value");
}

}  // namespace app_system
