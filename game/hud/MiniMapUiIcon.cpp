#include "game/hud/MiniMapUiIcon.h"

#include "engine/ui/Image.h"

namespace game {

void MiniMapUiIcon::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("root", &MiniMapUiIcon::root).Add("imageList", &MiniMapUiIcon::imageList);
}

void MiniMapUiIcon::SetColor(const engine::Color& color) {
    for (const auto& image : imageList)
        if (image) image->color = color;
}

void MiniMapUiIcon::SetPositon(const engine::Vec3& characterPositon, float mapScale) {
    engine::Transform& t = transform();
    t.SetLocalPosition({characterPositon.x * mapScale, characterPositon.z * mapScale, t.localPosition().z});
}

void MiniMapUiIcon::SetDirection(float angleY) {
    // The map is seen from above with world +z up the screen, so a clockwise turn in the world
    // is a clockwise turn on the screen: a negative turn about the screen's depth axis.
    if (root) root->transform().SetRotation(engine::math::Euler({0, 0, -angleY}));
}

}  // namespace game

SPLAT_COMPONENT(game::MiniMapUiIcon)
