/*
 * Shows the life row from Init on and again at each damage, even after a Hide. On each camera
 * placement it projects a point kHeadHeight above the target and moves the row to that screen
 * position.
 */
#include "game/hud/LifeUiView.h"

#include "engine/render/Camera.h"
#include "engine/ui/UIRect.h"

namespace game {

void LifeUiView::Init(int startLife, int maxLife, engine::SceneObject* targetObject) {
    LifeRow::Init(startLife, maxLife, targetObject);
    Show();
}

void LifeUiView::SetDamage(int current) {
    SetLife(current, true);
    Show();
}

void LifeUiView::OnCameraPlaced() {
    if (!mainCamera || !target || !positionRoot) return;
    const engine::Vec3 head = target->transform().position() + engine::Vec3(0, kHeadHeight, 0);
    const engine::Vec3 screen = mainCamera->WorldToScreenPoint(head);
    positionRoot->transform().SetPosition({screen.x, screen.y, 0});
}

}  // namespace game

SPLAT_COMPONENT(game::LifeUiView)
