/*
 * Schedules its object's destruction on first enabling, after the clip's length; with no animation
 * or clip the object stays.
 */
#include "game/characters/AutoAnimationDestroy.h"

#include "engine/anim/Animation.h"

namespace game {

void AutoAnimationDestroy::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("animation", &AutoAnimationDestroy::animation);
}

void AutoAnimationDestroy::OnEnable() {
    if (scheduled_) return;
    // Set before the checks, so enabling it again never schedules a second time.
    scheduled_ = true;
    if (!animation) return;
    if (const auto* clip = animation->clip()) world().Destroy(sceneObject(), clip->length);
}

}  // namespace game

SPLAT_COMPONENT(game::AutoAnimationDestroy)
