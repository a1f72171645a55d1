/*
 * Puts up a tap overlay through OverlayGroup, hooks a click action onto it and takes it down
 * again. Show gets the screen from the group first, then hands the action to Initialize, which
 * appends it to the event trigger. Both static calls look the group up afresh and cope with there
 * being none.
 */
#include "game/overlays/TouchScreen.h"

#include "engine/core/Log.h"
#include "engine/ui/PointerEventTrigger.h"
#include "game/overlays/OverlayGroup.h"

namespace game {

void TouchScreen::DeclareFields(engine::FieldList<engine::Component>& f) {
    OverlayObject::DeclareFields(f);
    f.Add("eventTrigger", &TouchScreen::eventTrigger);
}

TouchScreen* TouchScreen::Show(std::function<void()> clickEvent) {
    OverlayGroup* group = OverlayGroup::Instance();
    TouchScreen* screen = group ? group->Show<TouchScreen>() : nullptr;
    // Without a screen the action is dropped unrun and the caller gets null.
    if (!screen) return nullptr;
    screen->Initialize(std::move(clickEvent));
    return screen;
}

void TouchScreen::Initialize(std::function<void()> clickEvent) {
    engine::PointerEventTrigger::Entry entry;
    entry.eventID = engine::PointerEventTrigger::EventType::PointerClick;
    entry.callback = std::move(clickEvent);
    if (!eventTrigger) {
        engine::Log::Warning("EventTrigger not found.");
        eventTrigger = engine::Ref<engine::PointerEventTrigger>(&sceneObject().AddComponent<engine::PointerEventTrigger>());
    }
    // Entries add up: a second Initialize keeps the earlier action and puts another beside it.
    eventTrigger->triggers.push_back(std::move(entry));
}

void TouchScreen::Dismiss() {
    OverlayGroup* group = OverlayGroup::Instance();
    if (!group || !group->Get<TouchScreen>()) {
        engine::Log::Warning("TouchScreen instans not found.");
        return;
    }
    group->Dismiss<TouchScreen>();
}

}  // namespace game

SPLAT_COMPONENT(game::TouchScreen)
