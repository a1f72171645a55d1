#pragma once
// The simple name of a record class, without namespaces, enclosing classes or template
// arguments: storage keys and table messages use it.
#include <string>
#include <typeinfo>

namespace app_system {

std::string SimpleClassName(const std::type_info& type);

template <class T>
const std::string& RecordName() {
    static const std::string name = SimpleClassName(typeid(T));
    return name;
}

}  // namespace app_system
