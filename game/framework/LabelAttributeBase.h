#pragma once
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Enum.h"

namespace app_system {

// A display label attached to an enumeration member. C++ members carry no annotations, so the
// label is the `label` of the member's entry in its engine::EnumTable.
class LabelAttributeBase {
public:
    explicit LabelAttributeBase(std::string label) : label_(std::move(label)) {}
    const std::string& Label() const { return label_; }

    // The label of value's member, read as annotation class T. Throws engine::EnumError when
    // the value matches no single member or the member has no label.
    template <class T, engine::DeclaredEnum E>
    static std::string Get(E value);

protected:
    [[noreturn]] static void ThrowNoMember(const std::type_info& enumType, long long value);
    [[noreturn]] static void ThrowNoLabel(const std::type_info& enumType, std::string_view member);

private:
    std::string label_;
};

template <class T, engine::DeclaredEnum E>
std::string LabelAttributeBase::Get(E value) {
    static_assert(std::is_base_of_v<LabelAttributeBase, T>);
    const engine::EnumEntry<E>* entry = engine::FindEnumEntry(value);
    if (!entry) ThrowNoMember(typeid(E), static_cast<long long>(value));
    if (!entry->label) ThrowNoLabel(typeid(E), entry->name);
    return T(entry->label).Label();
}

}  // namespace app_system
