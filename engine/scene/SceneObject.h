#pragma once
#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;
class SceneObject;

// The roots of a world, in order. A list, so that a root leaves from anywhere in constant time.
using SceneObjectList = std::list<std::unique_ptr<SceneObject>>;

// A named thing in a scene (or in a template): tag, layer, active flag, transform and
// components. A scene object owns its children; the world owns the roots of its scene.
class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World* world() const { return world_; }
    bool persistent() const { return persistent_; }  // survives scene loads (roots only)

    std::size_t childCount() const { return children_.size(); }
    SceneObject& child(std::size_t index) const { return *children_[index]; }

    // Components, skipping destroyed ones. T may be a base class.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;  // itself first, then depth first
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same, appended to `out` (a list kept by the caller allocates nothing once grown).
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;  // itself first

    template <class T>
    T& AddComponent();
    Component& AddComponent(const ComponentType& type);
    // Builds templates and loaded files before they reach a world; throws on a live object.
    SceneObject& AddDetachedChild(std::unique_ptr<SceneObject> child);

private:
    friend class Transform;
    friend class World;
    friend class Component;
    friend class Cloner;
    friend class SceneLoader;

    std::unique_ptr<SceneObject> TakeChild(SceneObject& child);
    void InsertChild(std::unique_ptr<SceneObject> child, std::size_t index);
    void SetWorldRecursive(World* world);
    // Sets the flags of the whole subtree first, so a waking component sees its hierarchy as
    // it now is; then the world runs the callbacks.
    void UpdateActiveInHierarchy(bool parentActive);
    void CollectActivityChanges(bool parentActive, std::vector<SceneObject*>& changed);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true only once part of an active world hierarchy
    bool persistent_ = false;
    bool destroyQueued_ = false;
    bool isRoot_ = false;               // among its world's roots, at rootEntry_
    SceneObjectList::iterator rootEntry_;
    World* world_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

// The live components of an object at one moment, for calling handlers that may add or
// remove components meanwhile; up to 16 are held without touching the heap.
class ComponentSnapshot {
public:
    explicit ComponentSnapshot(const SceneObject& object) {
        const auto& all = object.components();
        if (all.size() > fixed_.size()) more_.reserve(all.size());
        Component** out = all.size() > fixed_.size() ? nullptr : fixed_.data();
        for (const auto& c : all) {
            if (!c->alive()) continue;
            if (out) out[size_] = c.get();
            else more_.push_back(c.get());
            ++size_;
        }
        data_ = out ? out : more_.data();
    }
    ComponentSnapshot(const ComponentSnapshot&) = delete;
    ComponentSnapshot& operator=(const ComponentSnapshot&) = delete;
    Component* const* begin() const { return data_; }
    Component* const* end() const { return data_ + size_; }

private:
    std::array<Component*, 16> fixed_{};
    std::vector<Component*> more_;
    Component** data_ = nullptr;
    std::size_t size_ = 0;
};

// ---- templates ------------------------------------------------------------------------------

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && world_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
        if (!ch->destroyQueued_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && world_) return;
    for (const auto& c : components_)
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_)
        if (!ch->destroyQueued_) ch->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->sceneObject().GetComponent<T>()) return c;
    return nullptr;
}

inline Transform& Component::transform() const { return object_->transform(); }
inline World* Component::worldOrNull() const { return world_; }

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

}  // namespace engine

#include "engine/scene/TypeRegistry.h"

template <class T>
T& engine::SceneObject::AddComponent() {
    return static_cast<T&>(AddComponent(TypeRegistry::Get().Ensure<T>()));
}

// Reference fields (Ref<T>) need the scene object's definition; every user of scene objects
// gets them.
#include "engine/scene/RefField.h"
