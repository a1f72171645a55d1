#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/vcam/CameraPose.h"

namespace engine {

// A place the real camera can film from. The camera director on the real camera shows the
// enabled virtual camera (component enabled, object active) of highest priority; of equal
// priorities, the one enabled last. Moving or turning the object moves the shot.
//
// With a look-at target the shot faces the target's position from the object's position,
// upright, and the object's own rotation is not used: a rig moves its shots and lets them
// aim themselves. A target at the camera's very position leaves the object's rotation. The
// target sits in the middle of the picture's width and at lookAtScreenY of its height (0 the
// bottom edge, 1 the top), so that a shot can keep it clear of what the screen shows above.
class VirtualCamera : public Component {
public:
    int priority = 10;
    float fieldOfView = 60;   // vertical, degrees
    Ref<SceneObject> lookAt;  // none: the object's rotation
    float lookAtScreenY = 0.5f;


    static void DeclareFields(FieldList<Component>& f);

    // Where this camera films from now.
    CameraPose pose() const;
    // The upright rotation that shows `target`, seen from `from` through a lens of `fov`
    // degrees, in the middle of the picture's width and at `screenY` of its height.
    static Quat AimAt(const Vec3& from, const Vec3& target, float fov, float screenY);
    // Enabled, on an active object, and not destroyed.
    bool live() const { return alive() && isActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
