#pragma once
#include "game/hud/LifeRow.h"

namespace game {

// The screen-space twin of LifeView: the same row on the HUD canvas, kept over the target.
class LifeUiView : public LifeRow {
public:
    void Init(int startLife, int maxLife, engine::SceneObject* targetObject) override;
    void SetDamage(int current) override;
    void OnCameraPlaced() override;

    static constexpr float kHeadHeight = 1.4f;
};

}  // namespace game
