#pragma once
#include "engine/tween/Tween.h"
#include "game/cameras/OrbitCamera.h"

namespace game {

// The failure shot: half a second after it is asked for (in real time), it circles the
// knocked-out body it was given.
class LoseCamera : public OrbitCamera {
public:
    static constexpr float kShowDelay = 0.5f;  // seconds, real time

    static void DeclareFields(engine::FieldList<engine::Component>& f) { OrbitCamera::DeclareFields(f); }

    // A new attempt also calls off a shot still waiting to appear.
    void Init() override;
    // Looks at `target` from now on and circles it once shown.
    void SetTarget(engine::SceneObject& target);
    // A second call while one waits starts the wait again.
    void Show();
    void OnDestroy() override;

    engine::SceneObject* target() const { return target_.Get(); }
    bool showPending() const { return pending_ && pending_->active(); }

protected:
    engine::SceneObject* Orbited() const override { return target_.Get(); }

private:
    void CancelPending();
    engine::Ref<engine::SceneObject> target_;
    engine::TweenHandle pending_;
};

}  // namespace game
