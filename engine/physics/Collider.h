#pragma once
#include <memory>

#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"

class btCollisionShape;

namespace engine {

class Rigidbody;

// The shape an object occupies for physics. A collider on (or below) a Rigidbody becomes part
// of that body; any other collider is static and follows its transform. A trigger takes no
// part in the simulation; it reports OnTriggerEnter once per entry of another collider.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0};  // offset of the shape in the object's local space

    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("isTrigger", &Collider::isTrigger).Add("center", &Collider::center);
    }

    // World-space box around the shape (from the object's current pose).
    Bounds bounds() const;
    Rigidbody* attachedRigidbody() const;
    // Rebuilds the physics shape after a change of its fields at run time.
    void Refresh();
    void SetTrigger(bool trigger);

    // The shape at the given scale, centred on its own origin; `center` is applied outside.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
    // The shape's box in local space (before `center`), unscaled.
    virtual Bounds LocalBounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
