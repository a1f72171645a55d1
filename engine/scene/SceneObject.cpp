/*
 * Keeps an object tree's links, active flags and world pointers in step, and holds the component
 * operations that need their object. An activity change runs in two stages: the flags of the
 * subtree are settled and the changed objects listed, then the world is handed the list.
 * Components reach the world through their own copy of the object's world pointer, so both are set
 * together. Objects outside a world go through the same calls but wake nothing.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then components: nothing points up at a freed parent.
    children_.clear();
    components_.clear();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* p = transform_.parent();
    // A root has no parent to ask, so being in a world counts as an active parent.
    UpdateActiveInHierarchy(p ? p->sceneObject().activeInHierarchy_ : world_ != nullptr);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    if (!world_) {
        std::vector<SceneObject*> changed;
        // Without a world no object can become active; the list is dropped because there is nobody
        // to run callbacks.
        CollectActivityChanges(parentActive, changed);
        return;
    }
    World& world = *world_;  // a callback may take this object out of its world
    std::vector<SceneObject*> changed = world.spareObjectLists_.Take();
    CollectActivityChanges(parentActive, changed);
    if (!changed.empty()) {
        // Every listed object changed the same way as this one, so its flag picks the call for
        // all.
        if (activeInHierarchy_) world.ActivateComponents(changed);
        else world.DeactivateComponents(changed);
    }
    world.spareObjectLists_.GiveBack(std::move(changed));
}

void SceneObject::CollectActivityChanges(bool parentActive, std::vector<SceneObject*>& changed) {
    // With an inactive parent, SetActive(true) on a child gives true && false: only activeSelf_
    // changes, and the child wakes when the parent does.
    const bool now = activeSelf_ && parentActive && world_ != nullptr && !destroyQueued_;
    if (now == activeInHierarchy_) return;  // then nothing below changes either
    activeInHierarchy_ = now;
    changed.push_back(this);
    for (auto& c : children_) c->CollectActivityChanges(now, changed);
}

Component& SceneObject::AddComponent(const ComponentType& type) {
    if (!type.create) throw std::invalid_argument("component type '" + type.name + "' cannot be created");
    auto c = type.create();
    // The back pointers must be set before BringToLife, since life-cycle callbacks may use them.
    c->object_ = this;
    c->world_ = world_;
    c->type_ = &type;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (destroyQueued_) {
        // Added to a dying object: it goes with the object and never comes to life.
        ref.destroyQueued_ = true;
        ref.MarkDestroyed();
    } else if (world_) {
        world_->BringToLife(ref);
    }
    return ref;
}

SceneObject& SceneObject::AddDetachedChild(std::unique_ptr<SceneObject> child) {
    if (world_ || child->world_) throw std::logic_error("AddDetachedChild is for hierarchies outside a world");
    SceneObject& ref = *child;
    InsertChild(std::move(child), children_.size());
    return ref;
}

std::unique_ptr<SceneObject> SceneObject::TakeChild(SceneObject& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            auto owned = std::move(*it);
            // Only the emptied slot is erased; ownership has already moved to `owned`. The child's
            // world pointer and active flags stay as they were.
            children_.erase(it);
            owned->transform_.parent_ = nullptr;
            return owned;
        }
    }
    throw std::logic_error("not a child of this object");
}

void SceneObject::InsertChild(std::unique_ptr<SceneObject> child, std::size_t index) {
    SceneObject& ref = *child;
    child->transform_.parent_ = &transform_;
    child->transform_.MarkDirty();
    // An index past the end appends: 9 with three children becomes 3.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    // A child put under a dying object goes with it.
    if (destroyQueued_ && world_ && !ref.destroyQueued_) world_->MarkSubtreeDestroyed(ref);
}

void SceneObject::SetWorldRecursive(World* world) {
    world_ = world;
    for (auto& c : components_) c->world_ = world;
    for (auto& c : children_) c->SetWorldRecursive(world);
}

// ---- Component members that need the object -------------------------------------------------

void Component::ThrowNotInWorld() const {
    throw std::logic_error("component '" + type_->name + "' is not in a world");
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World* w = worldOrNull();
    // Outside an active hierarchy only the flag is stored, with no callback.
    if (!w || !alive() || !object_->activeInHierarchy()) return;
    if (enabled) w->Enable(*this);
    else w->Disable(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && alive() && object_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    World* w = worldOrNull();
    if (!w || !object_->activeInHierarchy() || !alive()) {
        Log::Warning("routine not started: '" + object_->name() + "' is inactive");
        // The refused routine is destroyed on return; its body never ran, because a routine is
        // created suspended.
        return {};
    }
    return w->routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (World* w = worldOrNull()) w->routines().StopAll(*this);
}

}  // namespace engine
