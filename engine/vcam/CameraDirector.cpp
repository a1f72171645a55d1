#include "engine/vcam/CameraDirector.h"

#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/vcam/VirtualCameraSystem.h"

namespace engine {
namespace {
// Sums of float frame times fall a hair short of the blend time they should meet.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

void CameraDirector::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("blendTime", &CameraDirector::blendTime).Add("blendEase", &CameraDirector::blendEase);
}

void CameraDirector::OnEnable() {
    // A director switched back on starts afresh: it cuts to whatever is live.
    ForgetShot();
    VirtualCameraSystem::Of(world()).Enabled(*this);
}

void CameraDirector::OnDisable() {
    if (auto* system = world().GetSystem<VirtualCameraSystem>()) system->Disabled(*this);
}

void CameraDirector::Show(VirtualCamera* live, float deltaTime) {
    if (!live) {
        ForgetShot();
        return;
    }
    if (live != target_.Get()) {
        if (!showing_ || blendTime <= 0) {
            blending_ = false;
            source_.Reset();
        } else {
            // Mid-blend the pose on screen is the start; otherwise the old camera, followed live
            // (a destroyed one leaves its last pose).
            source_ = blending_ ? Ref<VirtualCamera>() : target_;
            sourcePose_ = shown_;
            elapsed_ = 0;
            duration_ = blendTime;
            blending_ = true;
        }
        target_ = live;
    } else if (blending_) {
        elapsed_ += deltaTime;
    }

    const CameraPose to = live->pose();
    if (blending_) {
        if (const VirtualCamera* from = source_.Get()) sourcePose_ = from->pose();
        if (elapsed_ + kTimeTolerance >= duration_) {
            blending_ = false;
            source_.Reset();
            shown_ = to;
        } else {
            const float t = Evaluate(blendEase, static_cast<float>(elapsed_ / duration_));
            shown_ = CameraPose::Lerp(sourcePose_, to, t);
            if (const SceneObject* aim = live->lookAt.Get()) AimBlend(*live, aim->transform().position(), t);
        }
    } else {
        shown_ = to;
    }
    showing_ = true;
    Apply();
}

void CameraDirector::AimBlend(const VirtualCamera& live, const Vec3& target, float t) {
    // Where the old shot looked and at what height: its own target, or straight ahead as far
    // off as the new shot's target, in the middle.
    const VirtualCamera* from = source_.Get();
    const SceneObject* fromTarget = from ? from->lookAt.Get() : nullptr;
    const Vec3 fromAim = fromTarget ? fromTarget->transform().position()
                                    : sourcePose_.position + sourcePose_.rotation * math::kForward *
                                                                 glm::distance(sourcePose_.position, target);
    const float fromHeight = fromTarget ? from->lookAtScreenY : 0.5f;
    const Vec3 aim = math::Lerp(fromAim, target, t);
    if (glm::distance(aim, shown_.position) > 1e-6f)
        shown_.rotation = VirtualCamera::AimAt(shown_.position, aim, shown_.fieldOfView,
                                               math::Lerp(fromHeight, live.lookAtScreenY, t));
}

void CameraDirector::ForgetShot() {
    target_.Reset();
    source_.Reset();
    blending_ = false;
    showing_ = false;
}

void CameraDirector::Apply() const {
    transform().SetPositionAndRotation(shown_.position, shown_.rotation);
    if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = shown_.fieldOfView;
}

}  // namespace engine

SPLAT_COMPONENT(engine::CameraDirector)
