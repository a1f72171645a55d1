#pragma once
#include <stdexcept>
#include <vector>

#include "engine/scene/World.h"

namespace app_system {

class GameUtility {
public:
    GameUtility() = delete;

    // An element at a uniformly drawn index, from the running world's generator. An empty
    // list, or no running world, throws.
    template <class T>
    static const T& GetRandom(const std::vector<T>& list) {
        if (list.empty()) throw std::invalid_argument("GameUtility.GetRandom: the list is empty");
        engine::World* world = engine::World::Current();
        if (!world) throw std::logic_error("GameUtility.GetRandom: no running world to draw random numbers from");
        return list[static_cast<std::size_t>(world->random().Range(0, static_cast<int>(list.size())))];
    }
};

}  // namespace app_system
