#pragma once
// Lazily made, disposable services. A service class S derives from ServiceProvider<S>; the first
// ServiceProvider<S>::Instance() makes the one S and registers it under its class, Dispose()
// unregisters and drops it, and ServiceProviderManager::DisposeAll() disposes every one.
// Main thread only.
#include <typeindex>
#include <utility>
#include <vector>

#include "game/framework/ComponentSingleton.h"

namespace app_system {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

class ServiceProviderManager {
public:
    static int Count();
    static bool IsExist(std::type_index type);
    // The class must not be registered yet (a caller error: the entry is then left as it was).
    // The registry does not own `disposer`.
    static void Add(std::type_index type, IDisposable* disposer);
    static void Remove(std::type_index type);
    static void DisposeAll();

private:
    using Entry = std::pair<std::type_index, IDisposable*>;
    static std::vector<Entry>& Disposers();  // in registration order
};

template <class T>
class ServiceProvider : public IDisposable {
public:
    static T& Instance() {
        const bool existed = DisposableSingleton<T>::IsExist();
        T& service = DisposableSingleton<T>::Instance();
        if (!existed && !ServiceProviderManager::IsExist(typeid(T)))
            ServiceProviderManager::Add(typeid(T), &service);
        return service;
    }

    // Destroys the stored service, which may be this very object: nothing may touch it after.
    void Dispose() override {
        if (!DisposableSingleton<T>::IsExist()) return;
        ServiceProviderManager::Remove(typeid(T));
        DisposableSingleton<T>::Dispose();
    }
};

}  // namespace app_system
