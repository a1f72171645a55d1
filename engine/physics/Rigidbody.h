#pragma once
#include "engine/physics/ForceMode.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsBody;  // the Bullet side (PhysicsWorld.cpp)

// Puts an object under the physics simulation: every non-trigger collider on the object and
// below it (down to the next Rigidbody) makes up its shape. A kinematic body is moved by the
// game (MovePosition/MoveRotation or its transform) and pushes dynamic bodies without being
// pushed. Angular values are in radians per second.
class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("mass", &Rigidbody::mass).Add("drag", &Rigidbody::drag).Add("angularDrag", &Rigidbody::angularDrag)
            .Add("useGravity", &Rigidbody::useGravity).Add("isKinematic", &Rigidbody::isKinematic)
            .Add("freezePositionX", &Rigidbody::freezePositionX).Add("freezePositionY", &Rigidbody::freezePositionY)
            .Add("freezePositionZ", &Rigidbody::freezePositionZ).Add("freezeRotationX", &Rigidbody::freezeRotationX)
            .Add("freezeRotationY", &Rigidbody::freezeRotationY).Add("freezeRotationZ", &Rigidbody::freezeRotationZ);
    }

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);

    void SetKinematic(bool kinematic);
    void SetUseGravity(bool gravity);
    void SetMass(float newMass);
    void SetFreezeRotation(bool freeze);  // all three rotation axes
    // Applies the freeze flags, drag and mass after they were changed as fields.
    void ApplySettings();

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Where the body is in the simulation (may differ from the transform until the next step).
    Vec3 position() const;
    Quat rotation() const;
    // Moves the body to the pose during the next physics step (kinematic bodies sweep there and
    // push what is in their way; dynamic bodies are placed).
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The simulated body (owned by the PhysicsWorld); none while disabled.
    PhysicsBody* body() const { return Live(); }

private:
    friend class PhysicsWorld;
    PhysicsBody* Live() const;
    PhysicsBody* body_ = nullptr;
};

}  // namespace engine
