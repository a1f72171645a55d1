/*
 * Darkens an icon once when its life is lost: Damaged either blackens it at once or leaves the
 * fade to Update, and Init makes it white again.
 */
#include "game/hud/LifeIcon.h"

#include <algorithm>

#include "engine/ui/Image.h"

namespace game {

void LifeIcon::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("root", &LifeIcon::root).Add("icon", &LifeIcon::icon).Add("fadeSpeed", &LifeIcon::fadeSpeed);
}

void LifeIcon::SetGrey(float g) {
    if (icon) icon->color = engine::Color{g, g, g, 1};
}

void LifeIcon::Init() {
    isDamaged_ = false;
    fadeElapsedTime = 0;
    SetGrey(1);
    sceneObject().SetActive(true);
}

void LifeIcon::Damaged(bool isAnim) {
    if (isDamaged_) return;
    isDamaged_ = true;
    if (isAnim) return;  // the per-frame fade darkens it
    SetGrey(0);
    // Marks the fade as finished; otherwise Update would start it from near white.
    fadeElapsedTime = fadeSpeed;
}

void LifeIcon::Update() {
    if (!isDamaged_ || fadeElapsedTime >= fadeSpeed) return;
    // Capped so that the last step lands exactly on black. With fadeSpeed 0.5, 0.1 s elapsed gives
    // a grey of 0.8.
    fadeElapsedTime = std::min(fadeElapsedTime + time().deltaTime(), fadeSpeed);
    SetGrey(1.0f - fadeElapsedTime / fadeSpeed);
}

}  // namespace game

SPLAT_COMPONENT(game::LifeIcon)
