/*
 * Passes a string on to the text component it was given; while none is set, the call does nothing.
 */
#include "game/hud/GetItemTextView.h"

#include "engine/ui/Text.h"

namespace game {

void GetItemTextView::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("text", &GetItemTextView::text);
}

void GetItemTextView::SetText(const std::string& _text) {
    if (text) text->SetText(_text);
}

}  // namespace game

SPLAT_COMPONENT(game::GetItemTextView)
