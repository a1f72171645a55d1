#pragma once
#include "engine/scene/World.h"

namespace app_system {

// The base of a component class T that is to have one live instance. The slot is filled by the
// first read of Instance(), not by creation; creation only removes duplicates.
template <class T>
class ComponentSingleton : public engine::Component {
public:
    // The live instance: when the slot is empty or its object was destroyed, the first active
    // T in the loaded scenes (possibly none).
    static T* Instance() {
        // With no T in existence there is nothing to find: a routine that waits for one looks
        // every frame, and a search of the whole tree each time would cost the frame dearly.
        if (!instance && made_ > 0) {
            if (engine::World* w = engine::World::Current()) instance = engine::Ref<T>(w->FindObjectOfType<T>());
        }
        return instance.Get();
    }

    ComponentSingleton() { ++made_; }
    ~ComponentSingleton() override { --made_; }

    void Awake() override {
        if (Instance() != static_cast<T*>(this)) world().Destroy(*this);
    }
    void OnDestroy() override { instance.Reset(); }

protected:
    static inline engine::Ref<T> instance;

private:
    static inline int made_ = 0;  // T objects alive anywhere (worlds and templates)
};

// A plain object with one instance, made on first use by T's parameterless constructor.
template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instanceObject;
        return instanceObject;
    }

protected:
    Singleton() = default;
};

// A plain object with one instance that can be dropped; the next Instance() makes a fresh one.
template <class T>
class DisposableSingleton {
public:
    static bool IsExist() { return _instance != nullptr; }
    static T& Instance() {
        if (!_instance) _instance = std::make_unique<T>();
        return *_instance;
    }
    static void Dispose() { _instance.reset(); }

private:
    static inline std::unique_ptr<T> _instance;
};

}  // namespace app_system
