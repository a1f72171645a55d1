#include "game/overlays/PointerEventTrigger.h"

namespace game {

void PointerEventTrigger::DeclareFields(engine::FieldList<engine::Component>& f) { Component::DeclareFields(f); }

void PointerEventTrigger::Run(EventType type) {
    // By index, and on a copy of each action: an action may add entries or dismiss the overlay.
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].eventID != type || !triggers[i].callback) continue;
        const std::function<void()> callback = triggers[i].callback;
        callback();
    }
}

}  // namespace game

SPLAT_COMPONENT(game::PointerEventTrigger)
