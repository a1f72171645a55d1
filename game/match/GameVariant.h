#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "game/framework/ComponentSingleton.h"
#include "game/framework/IGameRegistry.h"
#include "game/match/UserVariant.h"

namespace game {

// The registry of shared state: one object per class derived from UserVariant, so that
// components in different scene objects share settings and the live match model without
// holding references to each other. Classes are compared exactly; a subclass has its own entry.
//
// The objects are shared (std::shared_ptr): a component that took an object keeps a valid one
// even after the registry replaced or dropped its entry, and simply stops seeing later changes.
class GameVariant : public app_system::ComponentSingleton<GameVariant>, public app_system::IGameRegistry {
public:
    // The object stored for T, made by T's parameterless constructor on first use.
    template <class T>
    std::shared_ptr<T> Get();
    // Replaces the entry for T. An empty pointer is refused (logged, false): it would leave
    // every later Get<T>() with nothing to hand out.
    template <class T>
    bool Store(std::shared_ptr<T> userVariant);
    template <class T>
    void Remove() {
        userVariants.erase(std::type_index(typeid(T)));
    }
    std::size_t Count() const { return userVariants.size(); }

    void SetupGameSetting(const GameSetting&) override {}
    void Shutdown() override { userVariants.clear(); }

private:
    static void LogRefusedStore(const char* typeName);
    std::unordered_map<std::type_index, std::shared_ptr<UserVariant>> userVariants;
};

template <class T>
std::shared_ptr<T> GameVariant::Get() {
    static_assert(std::is_base_of_v<UserVariant, T> && std::is_default_constructible_v<T>);
    auto& slot = userVariants[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    // Entries enter only under their own class, so the cast cannot fail.
    return std::static_pointer_cast<T>(slot);
}

template <class T>
bool GameVariant::Store(std::shared_ptr<T> userVariant) {
    Get<T>();
    if (!userVariant) {
        LogRefusedStore(typeid(T).name());
        return false;
    }
    userVariants[std::type_index(typeid(T))] = std::move(userVariant);
    return true;
}

}  // namespace game
