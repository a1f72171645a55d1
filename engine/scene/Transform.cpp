/*
 * Keeps each object's local pose as the source and works out world matrix, rotation and scale on
 * demand. A setter writes local values and marks this transform and those below it out of date;
 * the next world read climbs to the nearest up-to-date parent and recomputes on the way back.
 * World-space setters first convert through the parent. Position and rotation setters also save
 * the pose from before a fixed step, so that note must precede the write. Re-parenting hands the
 * object's ownership from one list to another.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// One counter serves all transforms, so stamps can be compared between parent and child. The first
// is 1, which keeps 0 for a transform that has never changed.
std::uint64_t NextStamp() {
    static std::atomic<std::uint64_t> clock{0};
    return clock.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

std::size_t Transform::childCount() const { return owner_.children_.size(); }

Transform& Transform::GetChild(std::size_t index) const {
    if (index >= owner_.children_.size()) throw std::out_of_range("child index out of range");
    return owner_.children_[index]->transform_;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // IsChildOf counts the transform itself, so this also rejects parenting to itself. All checks
    // come before the first change, so a throw leaves the tree as it was.
    if (newParent && newParent->IsChildOf(*this)) throw std::invalid_argument("a transform cannot become its own descendant");
    World* world = owner_.world_;
    if (newParent && newParent->owner_.world_ != world)
        throw std::invalid_argument("a transform can only be parented inside its own world or template");
    if (!parent_ && !world) throw std::invalid_argument("the root of a template cannot be re-parented");
    // Read while the old parent is still in place; after the move these would be derived from the
    // new one.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    NoteReparent();

    std::unique_ptr<SceneObject> self = parent_ ? parent_->owner_.TakeChild(owner_) : world->Detach(owner_);
    if (newParent) {
        newParent->owner_.InsertChild(std::move(self), newParent->owner_.children_.size());
    } else {
        parent_ = nullptr;
        world->AddRoot(std::move(self));
    }
    if (keepWorldPose) {
        const Quat parentRot = parent_ ? parent_->rotation() : Quat(1, 0, 0, 0);
        const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
        localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        // The sign is put back after dividing by the size: world scale 6 under parent scale -2
        // gives 6 / 2 * -1 = -3. The floor avoids dividing by zero.
        localScale_ = worldScale / glm::max(glm::abs(parentScale), Vec3(1e-6f)) * glm::sign(parentScale);
    }
    // Needed even when the local values are kept, because the new parent alone changes the world
    // values.
    MarkDirty();
    const bool parentActive = parent_ ? parent_->owner_.activeInHierarchy_ : world != nullptr;
    // Comes last, so whatever reacts to the switch finds the final parent and pose.
    owner_.UpdateActiveInHierarchy(parentActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return owner_.world_ ? owner_.world_->RootIndex(owner_) : 0;
    const auto& list = parent_->owner_.children_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &owner_) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        if (owner_.world_) owner_.world_->MoveRoot(owner_, index);
        return;
    }
    auto* list = &parent_->owner_.children_;
    const int from = GetSiblingIndex();
    const int last = static_cast<int>(list->size()) - 1;
    const int to = std::clamp(index, 0, last);
    if (from == to) return;
    auto item = std::move((*list)[static_cast<std::size_t>(from)]);
    list->erase(list->begin() + from);
    // The erase has closed the gap, so `to` is the final place in both directions: moving A from 0
    // to 2 in A B C D gives B C D, then B C A D.
    list->insert(list->begin() + to, std::move(item));
}

// Relies on the clamp to turn an index far past the end into the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Takes one name per round: "Body/Hand" matches Body, then Hand below it. An empty path returns
// this transform. Only the first sibling of a name is followed, with no return to a later one.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& c : t->owner_.children_)
            if (!c->destroyQueued_ && c->name() == part) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

void Transform::SetLocalPosition(const Vec3& p) {
    NoteMove();
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    NoteMove();
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
// No NoteMove here, since the pose saved for drawing holds only position and rotation.
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::Refresh() const {
    // Translation × rotation × scale, written out: the rotation's columns scaled, the position
    // in the last column (the products with the zeros of the full multiplications add nothing).
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1);
    if (parent_) {
        world_ = parent_->localToWorld() * local;  // brings the parent up to date first
        // The parent's cached fields can be read directly only because localToWorld() above has
        // refreshed them.
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // Multiplied axis by axis, ignoring rotation, so under a rotated, unevenly scaled chain it
        // can differ from the stretch in the matrix.
        worldScale_ = parent_->worldScale_ * localScale_;
        worldVersion_ = std::max(version_, parent_->worldVersion_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldVersion_ = version_;
    }
    dirty_ = false;
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) Refresh();
    return world_;
}

Vec3 Transform::position() const { return parent_ ? Vec3(localToWorld()[3]) : localPosition_; }

void Transform::SetPosition(const Vec3& p) {
    NoteMove();
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (dirty_) Refresh();
    return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
    NoteMove();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    if (dirty_) Refresh();
    return worldScale_;
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(const Vec3& delta, Space space) {
    // The delta is rotated but not scaled: one unit forward stays one world unit under a parent of
    // scale 2.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    const Quat r = math::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * r);
    else SetRotation(r * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat r = math::AngleAxis(degrees, axis);
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - position();
    // Within about a millionth of a unit there is no usable direction, so the rotation stays.
    if (glm::dot(d, d) > 1e-12f) SetRotation(math::LookRotation(d, up));
}

std::uint64_t Transform::version() const {
    // Stamps only grow, so the newest stamp on the chain changes with any change of this
    // transform or a parent, re-parenting included (a sum could come out equal).
    if (!parent_) return version_;
    if (dirty_) Refresh();
    return worldVersion_;
}

void Transform::NoteMove() {
    const World* world = owner_.world_;
    if (!world) return;  // a template or a copy on its way in: never drawn from here
    const Time& time = world->time();
    if (!time.inFixedStep()) {
        stepFromValid_ = false;
        return;
    }
    if (stepMoved_ == time.fixedStepCount()) return;  // the step's first move keeps the pose before it
    stepMoved_ = time.fixedStepCount();
    // If step 7 moves x from 0 to 1 and then to 2, the saved x stays 0.
    stepFrom_ = {localPosition_, localRotation_};
    stepFromValid_ = true;
}

void Transform::NoteReparent() {
    // A pose under the old parent means nothing under the new one.
    stepFromValid_ = false;
    // Claiming the step makes NoteMove return early for later moves in it, so no pose is saved
    // under the new parent.
    if (const World* world = owner_.world_; world && world->time().inFixedStep()) stepMoved_ = world->time().fixedStepCount();
}

void Transform::MarkDirty() {
    // Stamped before the early return, so a second change with no read between still alters
    // version().
    version_ = NextStamp();
    if (dirty_) return;  // children were marked when this was marked
    dirty_ = true;
    for (const auto& c : owner_.children_) c->transform_.MarkDirty();
}

}  // namespace engine
