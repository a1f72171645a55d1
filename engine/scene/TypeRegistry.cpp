/*
 * Keeps one description per component class and finds it by name or by C++ type. byName_ owns the
 * descriptions and byType_ points at the same ones, so Add has to fill both.
 */
#include "engine/scene/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/scene/RefField.h"

namespace engine {

TypeRegistry& TypeRegistry::Get() {
    // Built on first use, so registrations in static initialisers find it ready whatever order
    // they run in.
    static TypeRegistry registry;
    return registry;
}

const ComponentType& TypeRegistry::Add(ComponentType t) {
    // Checked before either map changes, so a refused duplicate leaves no half entry.
    if (byName_.count(t.name)) throw std::logic_error("two component classes are named '" + t.name + "'");
    auto owned = std::make_unique<ComponentType>(std::move(t));
    ComponentType* p = owned.get();
    byType_.emplace(p->type, p);
    byName_.emplace(p->name, std::move(owned));
    return *p;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

namespace detail {
std::string Demangle(const char* name) {
    int status = 0;
    // The demangler allocates with malloc, so its text is released with free.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string ShortName(const char* qualified) {
    std::string s(qualified);
    const auto pos = s.rfind("::");
    return pos == std::string::npos ? s : s.substr(pos + 2);
}

std::string TypeName(const std::type_info& t) {
    // The registered name wins; an unregistered type falls back to its short C++ name.
    if (const ComponentType* c = TypeRegistry::Get().Find(std::type_index(t))) return c->name;
    return ShortName(Demangle(t.name()).c_str());
}
}  // namespace detail

}  // namespace engine
