/*
 * Registers the icon's fields and applies one colour to all of its images.
 */
#include "game/hud/CharacterDirectionUiIcon.h"

#include "engine/ui/Image.h"

namespace game {

void CharacterDirectionUiIcon::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("root", &CharacterDirectionUiIcon::root).Add("imageList", &CharacterDirectionUiIcon::imageList);
}

void CharacterDirectionUiIcon::SetColor(const engine::Color& color) {
    // Empty references are skipped, so a partly filled list still colours the rest.
    for (const auto& image : imageList)
        if (image) image->color = color;
}

}  // namespace game

SPLAT_COMPONENT(game::CharacterDirectionUiIcon)
