#include "engine/ui/PointerEventTrigger.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void PointerEventTrigger::DeclareFields(FieldList<Component>& f) { Component::DeclareFields(f); }

void PointerEventTrigger::Run(EventType type) {
    // Over the entries there were when the event came, and on a copy of each action: an action
    // may add entries or destroy the widget, which frees this component at the frame's end only.
    const std::size_t count = triggers.size();
    for (std::size_t i = 0; i < count && i < triggers.size(); ++i) {
        if (triggers[i].eventID != type || !triggers[i].callback) continue;
        const std::function<void()> callback = triggers[i].callback;
        callback();
    }
}

}  // namespace engine

SPLAT_COMPONENT(engine::PointerEventTrigger)
