#pragma once
#include "engine/scene/World.h"

namespace engine {
class Animation;
}

namespace game {

// Removes a spawned object once the default clip of its animation player has played.
class AutoAnimationDestroy : public engine::Component {
public:
    engine::Ref<engine::Animation> animation;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void OnEnable() override;

private:
    bool scheduled_ = false;
};

}  // namespace game
