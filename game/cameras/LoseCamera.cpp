/*
 * Delays the failure shot: Show queues one call that places the orbit around whichever body is the
 * target when it fires, not when it was queued.
 */
#include "game/cameras/LoseCamera.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenEngine.h"

namespace game {

void LoseCamera::Init() {
    CancelPending();
    OrbitCamera::Init();
}

void LoseCamera::SetTarget(engine::SceneObject& target) {
    target_ = &target;
    // Changed mid-orbit, the target also becomes the new centre, since Orbited reads target_.
    if (resultCamera) resultCamera->lookAt = &target;
}

void LoseCamera::Show() {
    CancelPending();
    // A Ref, not a bare this, lets the callback find the component gone and do nothing.
    engine::Ref<LoseCamera> self(this);
    pending_ = engine::tweens::DelayedCall(world(), kShowDelay, [self] {
        LoseCamera* const camera = self.Get();
        if (!camera) return;
        camera->pending_.reset();
        if (engine::SceneObject* body = camera->target_.Get()) {
            camera->Place(*body);
        } else {
            engine::Log::Error("LoseCamera on '" + camera->sceneObject().name() +
                               "': no target to look at; the lose shot is not shown");
        }
    });
    pending_->SetLink(*this);
}

void LoseCamera::OnDestroy() { CancelPending(); }

void LoseCamera::CancelPending() {
    if (pending_) pending_->Kill();
    pending_.reset();
}

}  // namespace game

SPLAT_COMPONENT(game::LoseCamera)
