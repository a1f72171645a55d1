#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Time;
class Collider;
struct Collision;
struct ComponentType;

// A piece of behaviour or data on a scene object. Derived classes replace the life-cycle
// operations they need; the world calls only those a class replaces (see ComponentType).
class Component : public Object {
public:
    using FieldBase = Component;
    Component() = default;
    ~Component() override = default;

    // Fields that scene data may set. Derived classes call their base's version first.
    static void DeclareFields(FieldList<Component>& f) { f.Add("enabled", &Component::enabled_); }

    // transform() and worldOrNull() are defined in SceneObject.h, world() and time() in World.h
    // (inline: they run in every update).
    SceneObject& sceneObject() const { return *object_; }
    inline Transform& transform() const;
    inline World& world() const;  // throws when the object is a template outside any world
    inline World* worldOrNull() const;
    inline const Time& time() const;
    const ComponentType& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines run on this component: they end when it is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle) const { handle.Stop(); }
    void StopAllRoutines();

    // Life cycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGUI() {}
    // Contacts (reported by the physics system).
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnParticleCollision(SceneObject&) {}
    // Named events from animation clips; unknown names are ignored.
    virtual void OnAnimationEvent(const std::string&) {}

private:
    [[noreturn]] void ThrowNotInWorld() const;
    friend class SceneObject;
    friend class World;
    friend class Cloner;
    friend class RoutineScheduler;
    SceneObject* object_ = nullptr;
    World* world_ = nullptr;  // the object's world, kept here for the per-frame paths
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;   // OnEnable ran and OnDisable has not yet
    bool destroyQueued_ = false;
    int dispatchSlot_[4] = {-1, -1, -1, -1};  // index in the world's per-callback lists
    int startSlot_ = -1;
    int executionOrder_ = 0;
    // Its routines, so that stopping them does not search every routine of the world.
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
