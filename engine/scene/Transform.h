#pragma once
#include <string_view>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

enum class Space { World, Self };

// Position, rotation and scale of a scene object relative to its parent, and its place in the
// hierarchy. Every scene object has exactly one; world values are derived from the parents.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }

    // Hierarchy. The parent's children are ordered; a child's sibling index is its place.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const;
    Transform& GetChild(std::size_t index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& root();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // A descendant by a path of names ("Body/Hand"); none when absent.
    Transform* Find(std::string_view path) const;

    // Local values.
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

    // World values.
    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
    Vec3 lossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }
    void SetForward(const Vec3& f) { SetRotation(math::LookRotation(f, math::kUp)); }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const { return Vec3(localToWorld() * Vec4(v, 0)); }

    void Translate(const Vec3& delta, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& target, const Vec3& up = math::kUp);

    // Changes with every change of this transform or a parent; lets caches notice movement.
    std::uint64_t version() const;

    // For drawing between fixed steps: the local position and rotation this transform had
    // before fixed step `step` first moved it. None when that step did not move it, or when
    // something has moved it since outside a fixed step or re-parented it (a teleport is
    // drawn where it lands).
    struct LocalPose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
    };
    const LocalPose* PoseBeforeStep(std::uint64_t step) const {
        return stepFromValid_ && stepMoved_ == step ? &stepFrom_ : nullptr;
    }

private:
    friend class SceneObject;
    friend class World;
    friend class Cloner;
    void MarkDirty();
    void Refresh() const;  // the world values from the parent's, when they are out of date
    void NoteMove();      // before a change of the local position or rotation
    void NoteReparent();  // before a change of parent

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    // The world values, kept while nothing on the chain of parents changes: a change marks
    // the transform and everything below it out of date, and the next read brings them up.
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    mutable std::uint64_t worldVersion_ = 0;  // the newest stamp on the chain
    mutable bool dirty_ = true;
    std::uint64_t version_ = 0;
    LocalPose stepFrom_;
    std::uint64_t stepMoved_ = 0;  // the last fixed step that moved it (0: none)
    bool stepFromValid_ = false;
};

}  // namespace engine
