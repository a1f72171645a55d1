/*
 * Keeps the program-wide list of registered services, one entry per class. The entries are raw
 * pointers that the list does not own, so a service has to leave the list before it is destroyed,
 * which is the order ServiceProvider<T>::Dispose follows.
 */
#include "game/framework/ServiceProvider.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace app_system {

std::vector<ServiceProviderManager::Entry>& ServiceProviderManager::Disposers() {
    // A function-local static, so the list exists as soon as the first caller asks for it.
    static std::vector<Entry> disposers;
    return disposers;
}

int ServiceProviderManager::Count() { return static_cast<int>(Disposers().size()); }

bool ServiceProviderManager::IsExist(std::type_index type) {
    const auto& d = Disposers();
    return std::any_of(d.begin(), d.end(), [&](const Entry& e) { return e.first == type; });
}

void ServiceProviderManager::Add(std::type_index type, IDisposable* disposer) {
    if (IsExist(type)) {
        engine::Log::Error("ServiceProviderManager.Add: " + engine::detail::Demangle(type.name()) +
                           " is already registered");
        return;
    }
    Disposers().emplace_back(type, disposer);
}

void ServiceProviderManager::Remove(std::type_index type) {
    auto& d = Disposers();
    std::erase_if(d, [&](const Entry& e) { return e.first == type; });
}

void ServiceProviderManager::DisposeAll() {
    // Disposing removes entries, so walk a copy of the classes and look each one up again.
    std::vector<std::type_index> types;
    for (const auto& e : Disposers()) types.push_back(e.first);
    for (const auto& type : types) {
        auto& d = Disposers();
        const auto it = std::find_if(d.begin(), d.end(), [&](const Entry& e) { return e.first == type; });
        // An earlier Dispose may have removed this entry too; the fresh lookup then finds nothing
        // and the class is skipped. Services registered during the walk are not visited.
        if (it != d.end() && it->second) it->second->Dispose();
    }
}

}  // namespace app_system
