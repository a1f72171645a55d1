#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Macros.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneObject;

// The operations a component class lets scene data call by name: a button's onClick names a
// handler and the object whose component offers it. A class lists its handlers once, in a
// static DeclareClickHandlers next to its DeclareFields, and registers the list with
// SPLAT_CLICK_HANDLERS in its source file. A list belongs to its exact class; a derived class
// that keeps its base's handlers calls the base's DeclareClickHandlers first.
class ClickHandlers {
public:
    using Handler = std::function<void(Component&)>;

    class List {
    public:
        template <class C>
        List& Add(std::string name, void (C::*handler)()) {
            static_assert(std::is_base_of_v<Component, C>);
            entries_.push_back({std::move(name), [handler](Component& c) { (static_cast<C&>(c).*handler)(); }});
            return *this;
        }
        const Handler* Find(std::string_view name) const;
        std::vector<std::string> names() const;

    private:
        struct Entry {
            std::string name;
            Handler call;
        };
        std::vector<Entry> entries_;
    };

    static ClickHandlers& Get();

    template <class T>
    void Register() {
        List list;
        T::DeclareClickHandlers(list);
        lists_.insert_or_assign(std::type_index(typeid(T)), std::move(list));
    }
    // The list of the component's exact class; none when the class offers no handlers.
    const List* Of(const Component& component) const;

    // The components of `object` that offer a handler called `name`, in component order.
    struct Offer {
        Component* component;
        const Handler* handler;
    };
    std::vector<Offer> Find(const SceneObject& object, std::string_view name) const;
    // Every handler name the components of `object` offer, comma-separated ("" for none).
    std::string NamesOn(const SceneObject& object) const;

private:
    std::map<std::type_index, List> lists_;
};

}  // namespace engine

// Registers Class::DeclareClickHandlers. Write it in the class's source file, outside any
// namespace, next to SPLAT_COMPONENT.
#define SPLAT_CLICK_HANDLERS(Class)                                                     \
    namespace {                                                                         \
    [[maybe_unused]] const bool SPLAT_UNIQUE_NAME(splat_click_handlers_) =              \
        (::engine::ClickHandlers::Get().Register<Class>(), true);                       \
    }
