#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// Runs actions when its widget hears pointer events: each entry names the event it waits for
// and the action it runs, in the order the entries were added. An action may add entries
// (they run from the next event) or destroy the widget.
class PointerEventTrigger : public Component, public PointerHandler {
public:
    enum class EventType { PointerDown, PointerUp, PointerExit, PointerClick };
    struct Entry {
        EventType eventID = EventType::PointerClick;
        std::function<void()> callback;
    };
    std::vector<Entry> triggers;

    static void DeclareFields(FieldList<Component>& f);

    void OnPointerDown(PointerEvent&) override { Run(EventType::PointerDown); }
    void OnPointerUp(PointerEvent&) override { Run(EventType::PointerUp); }
    void OnPointerExit(PointerEvent&) override { Run(EventType::PointerExit); }
    void OnPointerClick(PointerEvent&) override { Run(EventType::PointerClick); }

private:
    void Run(EventType type);
};

}  // namespace engine
