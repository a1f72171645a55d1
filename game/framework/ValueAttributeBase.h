#pragma once
#include <type_traits>
#include <typeinfo>

#include "engine/core/Enum.h"

namespace app_system {

// A number attached to an enumeration member: an integer or a float, the other staying 0.
// Read from the `intValue` / `floatValue` of the member's engine::EnumTable entry.
class ValueAttributeBase {
public:
    explicit ValueAttributeBase(int value) : intValue_(value) {}
    explicit ValueAttributeBase(float value) : floatValue_(value) {}
    int IntValue() const { return intValue_; }
    float FloatValue() const { return floatValue_; }

    // Throw engine::EnumError when the value matches no single member or the member has
    // neither number.
    template <class T, engine::DeclaredEnum E>
    static int GetIntValue(E enumValue) {
        return Find<T>(enumValue).IntValue();
    }
    template <class T, engine::DeclaredEnum E>
    static float GetFloatValue(E enumValue) {
        return Find<T>(enumValue).FloatValue();
    }

protected:
    [[noreturn]] static void ThrowNoMember(const std::type_info& enumType, long long value);
    [[noreturn]] static void ThrowNoValue(const std::type_info& enumType, std::string_view member);

private:
    template <class T, engine::DeclaredEnum E>
    static ValueAttributeBase Find(E value);

    int intValue_ = 0;
    float floatValue_ = 0;
};

template <class T, engine::DeclaredEnum E>
ValueAttributeBase ValueAttributeBase::Find(E value) {
    static_assert(std::is_base_of_v<ValueAttributeBase, T>);
    const engine::EnumEntry<E>* entry = engine::FindEnumEntry(value);
    if (!entry) ThrowNoMember(typeid(E), static_cast<long long>(value));
    if (!entry->intValue && !entry->floatValue) ThrowNoValue(typeid(E), entry->name);
    ValueAttributeBase found(entry->intValue.value_or(0));
    found.floatValue_ = entry->floatValue.value_or(0.0f);
    return found;
}

}  // namespace app_system
