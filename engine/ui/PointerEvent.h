#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;

// What a pointer handler learns about one press: which pointer, where it is now and where it
// went down, whether it has moved past the drag threshold, and the object it pressed. A
// handler that ends the press early (a long press that fired) clears the pressed object, so
// that the coming release clicks nothing.
class PointerEvent {
public:
    PointerEvent() = default;
    PointerEvent(int pointer, const Vec2& at, SceneObject* pressed)
        : pointer_(pointer), position_(at), pressPosition_(at), pressed_(pressed) {}

    int pointer() const { return pointer_; }
    const Vec2& position() const { return position_; }
    const Vec2& pressPosition() const { return pressPosition_; }
    bool dragging() const { return dragging_; }
    SceneObject* pressedObject() const { return cleared_ ? nullptr : pressed_.Get(); }
    bool pressCleared() const { return cleared_; }

    void ClearPressedObject() { cleared_ = true; }

private:
    friend class UISystem;
    int pointer_ = 0;
    Vec2 position_{0};
    Vec2 pressPosition_{0};
    Ref<SceneObject> pressed_;
    bool dragging_ = false;
    bool cleared_ = false;
};

}  // namespace engine
