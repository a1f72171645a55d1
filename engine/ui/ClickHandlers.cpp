/*
 * Keeps one list of named handlers per component class and answers which components of an object
 * offer a given name. Lookups go from the component's runtime type to its list, then through the
 * list by name.
 */
#include "engine/ui/ClickHandlers.h"

#include "engine/scene/SceneObject.h"

namespace engine {

const ClickHandlers::Handler* ClickHandlers::List::Find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e.call;
    return nullptr;
}

std::vector<std::string> ClickHandlers::List::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.name);
    return out;
}

// Built on first use, so static registrations in other source files can run in any order.
ClickHandlers& ClickHandlers::Get() {
    static ClickHandlers handlers;
    return handlers;
}

const ClickHandlers::List* ClickHandlers::Of(const Component& component) const {
    // typeid on a reference to a polymorphic object yields its dynamic type, so a derived
    // component does not find its base's list.
    const auto it = lists_.find(std::type_index(typeid(component)));
    return it == lists_.end() ? nullptr : &it->second;
}

std::vector<ClickHandlers::Offer> ClickHandlers::Find(const SceneObject& object, std::string_view name) const {
    std::vector<Offer> offers;
    for (const auto& c : object.components())
        if (const List* list = Of(*c))
            if (const Handler* h = list->Find(name)) offers.push_back({c.get(), h});
    return offers;
}

std::string ClickHandlers::NamesOn(const SceneObject& object) const {
    std::string out;
    for (const auto& c : object.components())
        if (const List* list = Of(*c))
            for (const std::string& n : list->names()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace engine
