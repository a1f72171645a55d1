#include "engine/physics/PhysicsBody.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

btTransform PoseOfTransform(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// Scales are kept positive and away from zero: Bullet shapes cannot be flat or inside out.
Vec3 SafeScale(const Vec3& s) { return glm::max(glm::abs(s), Vec3(1e-4f)); }

}  // namespace

SceneObject& PhysicsBody::owner() const {
    return rigidbody_ ? rigidbody_->sceneObject() : collider_->sceneObject();
}

Collider* PhysicsBody::ColliderAt(int childIndex) const {
    if (kind_ != Kind::Body) return collider_;
    if (compound_ && childIndex >= 0 && childIndex < static_cast<int>(children_.size())) return children_[childIndex];
    return children_.empty() ? nullptr : children_.front();
}

bool PhysicsBody::IsDynamic() const { return kind_ == Kind::Body && !rigidbody_->isKinematic; }

btTransform PhysicsBody::PoseOf(const Collider* c) const {
    const Transform& t = c->transform();
    const Vec3 offset = t.rotation() * (c->center * t.lossyScale());
    return btTransform(ToBt(t.rotation()), ToBt(t.position() + offset));
}

void PhysicsBody::BuildShape() {
    if (kind_ != Kind::Body) {
        shape_ = collider_->CreateShape(SafeScale(collider_->transform().lossyScale()));
        return;
    }
    childShapes_.clear();
    const btTransform inverseBody = PoseOfTransform(rigidbody_->transform()).inverse();
    if (children_.size() == 1 && &children_.front()->sceneObject() == &rigidbody_->sceneObject() &&
        children_.front()->center == Vec3(0)) {
        // A lone collider on the body's own pose needs no compound around it: that would cost
        // every contact and ray a level of indirection, and give it a box's inertia.
        shape_ = children_.front()->CreateShape(SafeScale(children_.front()->transform().lossyScale()));
        compound_ = false;
        return;
    }
    compound_ = true;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children_.size()));
    for (Collider* c : children_) {
        auto s = c->CreateShape(SafeScale(c->transform().lossyScale()));
        compound->addChildShape(inverseBody * PoseOf(c), s.get());
        childShapes_.push_back(std::move(s));
    }
    shape_ = std::move(compound);
}

void PhysicsBody::Build(const std::vector<Collider*>& bodyColliders) {
    children_ = bodyColliders;
    auto previousShapes = std::move(childShapes_);  // the old shape stays alive until replaced
    auto previousShape = std::move(shape_);
    BuildShape();
    syncedScale_ = owner().transform().lossyScale();
    if (kind_ == Kind::Body) {
        btRigidBody* rb = rigid();
        if (!rb) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape_.get());
            info.m_startWorldTransform = PoseOfTransform(rigidbody_->transform());
            object_ = std::make_unique<btRigidBody>(info);
        } else {
            rb->setCollisionShape(shape_.get());
            // The new shape is laid out around the transform's pose; a move made through the
            // transform since the last sync must reach the body too, or the next step would
            // pull the transform back to where the body was.
            if (TransformChanged()) PushTransform();
        }
    } else {
        if (!object_) object_ = std::make_unique<btCollisionObject>();
        object_->setCollisionShape(shape_.get());
        object_->setWorldTransform(PoseOf(collider_));
        if (kind_ == Kind::Trigger) {
            object_->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            object_->setActivationState(DISABLE_DEACTIVATION);
        } else {
            object_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        }
    }
    object_->setUserPointer(this);
    RecordTransform();
}

void PhysicsBody::PushTransform() {
    const Transform& t = owner().transform();
    if (kind_ == Kind::Body) {
        btRigidBody* rb = rigid();
        const btTransform pose = PoseOfTransform(t);
        rb->setWorldTransform(pose);
        if (!rigidbody_->isKinematic) {
            rb->setInterpolationWorldTransform(pose);
            rb->activate(true);
        }
    } else {
        object_->setWorldTransform(PoseOf(collider_));
    }
}

btTransform PhysicsBody::CurrentPose() const {
    return kind_ == Kind::Body ? PoseOfTransform(rigidbody_->transform()) : PoseOf(collider_);
}

void PhysicsBody::PullTransform() {
    const btTransform& pose = object_->getWorldTransform();
    owner().transform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
}

bool PhysicsBody::ScaleChanged() const {
    return glm::any(glm::greaterThan(glm::abs(owner().transform().lossyScale() - syncedScale_), Vec3(1e-5f)));
}

bool PhysicsBody::TransformChanged() const { return owner().transform().version() != syncedVersion_; }

void PhysicsBody::RecordTransform() { syncedVersion_ = owner().transform().version(); }

}  // namespace engine
