#pragma once
#include "engine/ui/PointerEvent.h"

namespace engine {

// A component that implements this hears the pointers that press its widget (the object it is
// on, through a ray-target graphic there or below): down, up (always, wherever the pointer is
// released), exit (the pressing pointer left the widget) and click (released over the widget
// it went down on, unless a handler cleared the press). The UISystem sends them to the nearest
// object, from the hit graphic up, that has an enabled handler; to all its handlers.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(PointerEvent&) {}
    virtual void OnPointerUp(PointerEvent&) {}
    virtual void OnPointerExit(PointerEvent&) {}
    virtual void OnPointerClick(PointerEvent&) {}

protected:
    PointerHandler() = default;
    PointerHandler(const PointerHandler&) = default;
    PointerHandler& operator=(const PointerHandler&) = default;
};

}  // namespace engine
