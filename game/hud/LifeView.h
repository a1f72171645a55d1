#pragma once
#include "game/hud/LifeRow.h"

namespace game {

// A character's life row in the 3D scene, turned towards the camera. It ends Init hidden and
// no loss of life shows it again.
class LifeView : public LifeRow {
public:
    void Init(int startLife, int maxLife, engine::SceneObject* targetObject) override;
    void OnCameraPlaced() override;
};

}  // namespace game
