/*
 * Turns the row's forward axis towards the camera's position whenever the camera is placed,
 * leaving the row where it stands.
 */
#include "game/hud/LifeView.h"

#include "engine/render/Camera.h"
#include "engine/ui/UIRect.h"

namespace game {

void LifeView::Init(int startLife, int maxLife, engine::SceneObject* targetObject) {
    LifeRow::Init(startLife, maxLife, targetObject);
    Show();
    Hide();
}

void LifeView::OnCameraPlaced() {
    if (!mainCamera || !positionRoot) return;
    engine::Transform& t = positionRoot->transform();
    const engine::Vec3 toCamera = mainCamera->transform().position() - t.position();
    // With almost no distance there is no direction to face, so the last rotation stays.
    if (glm::dot(toCamera, toCamera) > 1e-12f) t.SetForward(toCamera);
}

}  // namespace game

SPLAT_COMPONENT(game::LifeView)
