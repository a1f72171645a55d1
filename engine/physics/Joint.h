#pragma once
#include "engine/core/Enum.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

enum class JointType { Fixed, Hinge, ConeTwist };

template <>
struct EnumTable<JointType> {
    static constexpr EnumEntry<JointType> entries[] = {
        {"Fixed", JointType::Fixed}, {"Hinge", JointType::Hinge}, {"ConeTwist", JointType::ConeTwist}};
};

// Ties the Rigidbody of its object to `connectedBody` (a ragdoll's limb to its parent bone).
// The anchor and axis are in this object's local space; the connected side is taken from the
// two bodies' poses when the joint is made. Angles in degrees. A hinge turns about `axis`
// between lowLimit and highLimit; a cone-twist twists about `axis` (lowLimit..highLimit,
// symmetric in Bullet: the larger magnitude is used) and swings within swing1Limit (about
// `swingAxis`) and swing2Limit (about axis x swingAxis).
class Joint : public Component {
public:
    JointType jointType = JointType::ConeTwist;
    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0};
    Vec3 axis{1, 0, 0};
    Vec3 swingAxis{0, 1, 0};
    float lowLimit = -20;
    float highLimit = 70;
    float swing1Limit = 40;
    float swing2Limit = 40;
    bool enableCollision = false;  // between the two joined bodies

    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("jointType", &Joint::jointType).Add("connectedBody", &Joint::connectedBody).Add("anchor", &Joint::anchor)
            .Add("axis", &Joint::axis).Add("swingAxis", &Joint::swingAxis).Add("lowLimit", &Joint::lowLimit)
            .Add("highLimit", &Joint::highLimit).Add("swing1Limit", &Joint::swing1Limit)
            .Add("swing2Limit", &Joint::swing2Limit).Add("enableCollision", &Joint::enableCollision);
    }

    // Whether the constraint currently exists in the simulation (both bodies enabled).
    bool IsConnected() const;
    // Rebuilds the constraint from the current poses (after a ragdoll was re-posed).
    void Reconnect();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
