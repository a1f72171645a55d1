#pragma once
#include <functional>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/PointerHandler.h"

namespace game {

// Runs actions when its widget hears pointer events: each entry names the event it waits for
// and the action it runs, in the order the entries were added.
class PointerEventTrigger : public engine::Component, public engine::PointerHandler {
public:
    enum class EventType { PointerDown, PointerUp, PointerExit, PointerClick };
    struct Entry {
        EventType eventID = EventType::PointerClick;
        std::function<void()> callback;
    };
    std::vector<Entry> triggers;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void OnPointerDown(engine::PointerEvent&) override { Run(EventType::PointerDown); }
    void OnPointerUp(engine::PointerEvent&) override { Run(EventType::PointerUp); }
    void OnPointerExit(engine::PointerEvent&) override { Run(EventType::PointerExit); }
    void OnPointerClick(engine::PointerEvent&) override { Run(EventType::PointerClick); }

private:
    void Run(EventType type);
};

}  // namespace game
