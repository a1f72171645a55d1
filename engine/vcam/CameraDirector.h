#pragma once
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/vcam/CameraPose.h"
#include "engine/vcam/VirtualCamera.h"

namespace engine {

// Sits on the real camera and, once per frame after LateUpdate, puts the camera's object at
// the pose of the live virtual camera and sets its Camera's field of view. What must follow
// the camera within the frame reads it from a CameraWatcher, which is told after this.
//
// When the live camera changes, the shot blends to the new one over blendTime seconds of
// scaled frame time, eased by blendEase: the frame that sees the change still shows the old
// pose, each later frame adds its frame time, and the frame whose sum reaches blendTime shows
// the new camera exactly. A blend to a camera with a look-at target turns the lens from where
// the old shot looked to that target, so that what the new shot looks at stays in the picture
// on the way (a plain turn between two aimed shots can swing it off the screen). The old camera
// is followed live while it lasts (a moving follow camera keeps moving); a change in the middle
// of a blend starts a new blend from the pose shown at that moment. A blendTime of 0 or less
// cuts. The first camera shown, and the first one after a time with no live camera, is cut to.
// With no live camera the real camera stays where it is.
class CameraDirector : public Component {
public:
    float blendTime = 1;  // seconds
    Ease blendEase = Ease::InOutQuad;

    static void DeclareFields(FieldList<Component>& f);

    // The camera being shown or blended to; none before the first frame or with none live.
    VirtualCamera* shownCamera() const { return target_.Get(); }
    bool blending() const { return blending_; }
    // The pose put on the camera in the last frame.
    const CameraPose& shownPose() const { return shown_; }

    // The next camera shown is cut to, not blended from what is on screen now (a new scene's or
    // a new attempt's first shot).
    void CutToNextShot() { ForgetShot(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VirtualCameraSystem;
    void Show(VirtualCamera* live, float deltaTime);
    void ForgetShot();  // nothing shown: the next camera is cut to
    // Turns the blended pose to look at the point `t` of the way from the old shot's aim to
    // `target`, the new shot `live` looks at.
    void AimBlend(const VirtualCamera& live, const Vec3& target, float t);
    void Apply() const;

    Ref<VirtualCamera> target_;
    Ref<VirtualCamera> source_;  // the blend's live source; missing: blend from sourcePose_
    CameraPose sourcePose_;
    CameraPose shown_;
    double elapsed_ = 0;
    float duration_ = 0;
    bool blending_ = false;
    bool showing_ = false;  // showed a camera in the last frame
};

}  // namespace engine
