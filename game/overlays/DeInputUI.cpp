#include "game/overlays/DeInputUI.h"

#include "game/overlays/OverlayGroup.h"

namespace game {

void DeInputUI::DeclareFields(engine::FieldList<engine::Component>& f) { OverlayObject::DeclareFields(f); }

DeInputUI* DeInputUI::On(engine::Canvas* canvas) {
    OverlayGroup* group = OverlayGroup::Instance();
    if (!group) return nullptr;
    if (DeInputUI* shown = group->Show<DeInputUI>(canvas)) return shown;
    return group->Get<DeInputUI>();
}

void DeInputUI::Off() {
    if (OverlayGroup* group = OverlayGroup::Instance()) group->Dismiss<DeInputUI>();
}

bool DeInputUI::IsDeInput() {
    const OverlayGroup* group = OverlayGroup::Instance();
    return group && group->Get<DeInputUI>();
}

void DeInputUI::OnDisable() {
    // A blocker switched off (or going away) must not leave the group holding it as live. Only
    // this blocker: a template or a stray copy never dismisses the group's live one.
    OverlayGroup* group = OverlayGroup::Instance();
    if (group && group->Get<DeInputUI>() == this) Off();
}

}  // namespace game

SPLAT_COMPONENT(game::DeInputUI)
