#pragma once
#include "engine/scene/World.h"
#include "engine/vcam/VirtualCamera.h"

namespace game {

// An end-of-match shot that circles a body: placed at a yaw off the body's facing, at a
// distance and a height, it turns about the vertical axis through the body until it has
// covered its stop angle. ResultCamera circles the player's body, LoseCamera a knocked-out one.
class OrbitCamera : public engine::Component {
public:
    static constexpr int kIdlePriority = 10;
    static constexpr int kShownPriority = 300;

    engine::Ref<engine::VirtualCamera> resultCamera;  // the shot's own virtual camera
    float rotateSpeed = 3;                            // degrees per second
    engine::Vec3 offset{0};                           // z: distance from the body, y: height above it
    float resultStartAngle = -30;                     // yaw off the body's facing at the start
    float resultStopAngle = 35;                       // degrees of orbit, then it stops

    // State of the current attempt.
    bool isResult = false;
    double totalRotateAngle = 0;  // summed in double: hundreds of float steps drift off the stop

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    virtual void Init();
    void LateUpdate() override;

protected:
    // The body circled; none while it is not known.
    virtual engine::SceneObject* Orbited() const = 0;
    // Puts the shot at its start around `center`, aims it at `center`, shows it and starts the orbit.
    void Place(engine::SceneObject& center);
};

}  // namespace game
