#include "game/hud/PanelEntrance.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/UITweens.h"
#include "engine/ui/UIGroup.h"

namespace game {

void PanelEntrance::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("group", &PanelEntrance::group).Required()
        .Add("time", &PanelEntrance::time)
        .Add("fromScale", &PanelEntrance::fromScale)
        .Add("ease", &PanelEntrance::ease)
        .Add("realTime", &PanelEntrance::realTime);
}

void PanelEntrance::OnEnable() {
    Stop();
    if (!group || time <= 0) return;
    engine::World& w = world();
    // The start is set at once: the tweens begin in the next tween pass, after this frame is drawn.
    group->alpha = 0;
    fade_ = engine::tweens::GroupFade(w, *group, 1, time);
    fade_->SetEase(engine::Ease::OutQuad).SetRealTime(realTime).SetLink(*this);
    if (fromScale != 1) {
        engine::Transform& t = transform();
        t.SetLocalScale(engine::Vec3(fromScale, fromScale, 1));
        grow_ = engine::tweens::ScaleLocal(w, t, engine::Vec3(1), time);
        grow_->SetEase(ease).SetRealTime(realTime).SetLink(*this);
    }
}

void PanelEntrance::OnDisable() {
    Stop();
    // Shown again from its start; hidden now as it will stand.
    if (group) group->alpha = 1;
    if (fromScale != 1) transform().SetLocalScale(engine::Vec3(1));
}

void PanelEntrance::Stop() {
    if (fade_) fade_->Kill(false);
    if (grow_) grow_->Kill(false);
    fade_.reset();
    grow_.reset();
}

}  // namespace game

SPLAT_COMPONENT(game::PanelEntrance)
