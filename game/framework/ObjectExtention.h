#pragma once
#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace app_system {

// Null tests. For engine objects "null" also means destroyed: a destroyed object reads as
// missing, although its memory stays until the end of the frame.
class ObjectExtention {
public:
    ObjectExtention() = delete;

    template <class T>
    static bool IsNull(const T* obj) {
        if constexpr (std::is_base_of_v<engine::Object, T>) return obj == nullptr || !obj->alive();
        else return obj == nullptr;
    }
    template <class T>
    static bool IsNull(const engine::Ref<T>& obj) { return obj.IsMissing(); }
    template <class T>
    static bool IsNull(const std::shared_ptr<T>& obj) { return obj == nullptr; }

    template <class T>
    static bool IsNotNull(const T& obj) { return !IsNull(obj); }
};

}  // namespace app_system
