#pragma once
#include "game/cameras/OrbitCamera.h"

namespace game {

// The success shot: it circles the player's body from a little off its face.
class ResultCamera : public OrbitCamera {
public:
    engine::Ref<engine::SceneObject> Player;  // the player's body

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Show();

protected:
    engine::SceneObject* Orbited() const override { return Player.Get(); }
};

}  // namespace game
