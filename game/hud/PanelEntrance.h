#pragma once
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class UIGroup;
}

namespace game {

// How a panel or a caption comes on: each time its object is shown, its group fades in from
// nothing and, with a start scale other than 1, the object grows (or shrinks) to its own size
// on an ease, from the very first frame it is drawn. It only draws: a panel that holds buttons
// keeps a start scale of 1, so that its buttons take presses where they stand. In real time
// for panels shown while the match stands still (the pause menu).
class PanelEntrance : public engine::Component {
public:
    engine::Ref<engine::UIGroup> group;  // faded in
    float time = 0.3f;                   // seconds
    float fromScale = 1;                 // of the object's size, at the start
    engine::Ease ease = engine::Ease::OutBack;
    bool realTime = false;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Stop();

    engine::TweenHandle fade_, grow_;
};

}  // namespace game
