#pragma once

namespace app_system {

class DictionaryExtention {
public:
    DictionaryExtention() = delete;

    // The value for key, or the empty value when the key is absent. Map is any map from int
    // (std::map, std::unordered_map).
    template <class Map>
    static typename Map::mapped_type Get(const Map& self, int key) {
        const auto it = self.find(key);
        return it == self.end() ? typename Map::mapped_type{} : it->second;
    }
};

}  // namespace app_system
