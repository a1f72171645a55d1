#pragma once
#include <vector>

namespace app_system {

class ListExtention {
public:
    ListExtention() = delete;

    // The element at index, or the empty value of T when index is not a position of the list.
    template <class T>
    static T Get(const std::vector<T>& self, int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= self.size()) return T{};
        return self[static_cast<std::size_t>(index)];
    }
};

}  // namespace app_system
