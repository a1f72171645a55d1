#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/FieldList.h"
#include "engine/core/Macros.h"
#include "engine/scene/Component.h"

namespace engine {

// What the world needs to know of a component class: how to make one, its fields, and which
// per-frame operations it replaces (so that the frame loop calls only those).
struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    const FieldList<Component>* fields = nullptr;
    bool hasUpdate = false;
    bool hasFixedUpdate = false;
    bool hasLateUpdate = false;
    bool hasGUI = false;
};

// Component classes by name (for scene data) and by type. Filled once at start-up by
// SPLAT_COMPONENT registrations; read-only afterwards.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    const ComponentType& Register(std::string name);
    // The type of T, registered under its C++ name if nobody registered it by name.
    template <class T>
    const ComponentType& Ensure();

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;

private:
    const ComponentType& Add(ComponentType t);
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

namespace detail {
std::string Demangle(const char* name);
std::string ShortName(const char* qualified);  // "a::b::C" -> "C"
}

template <class T>
const ComponentType& TypeRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    if (const ComponentType* existing = Find(std::type_index(typeid(T)))) return *existing;
    ComponentType t{std::move(name), std::type_index(typeid(T)), {}, {}};
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    t.fields = &FieldsOf<T>();
    t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    t.hasGUI = !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
    return Add(std::move(t));
}

template <class T>
const ComponentType& TypeRegistry::Ensure() {
    if (const ComponentType* existing = Find(std::type_index(typeid(T)))) return *existing;
    return Register<T>(detail::Demangle(typeid(T).name()));
}

}  // namespace engine

// Registers a component class under its own name, so that scene data can create it.
// Write it in the class's source file, outside any namespace; the name is the class's own
// name without namespaces unless given.
#define SPLAT_COMPONENT_NAMED(Class, Name)                                                       \
    namespace {                                                                                  \
    [[maybe_unused]] const ::engine::ComponentType& SPLAT_UNIQUE_NAME(splat_registered_) =       \
        ::engine::TypeRegistry::Get().Register<Class>(Name);                                     \
    }
#define SPLAT_COMPONENT(Class) SPLAT_COMPONENT_NAMED(Class, ::engine::detail::ShortName(#Class))
