#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Random.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"

namespace engine {

// A part of the engine that takes part in the frame (physics, tweens, drawing, input).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame() {}             // input
    virtual void FixedStep(float /*dt*/) {}  // after FixedUpdate, once per fixed step
    virtual void AfterRoutines() {}          // after Update and routines, before LateUpdate
    virtual void AfterLateUpdate() {}        // final poses (the camera's), before any Draw
    virtual void Draw() {}                   // after LateUpdate
};

struct WorldOptions {
    ProjectSettings project;
    std::filesystem::path assetsRoot;
    std::uint32_t seed = 0;
};

// The running game: the objects of the current scene (and those kept across loads), the frame
// loop, time, random numbers, routines, resources and systems.
//
// One frame: input -> fixed steps of 0.02 s (FixedUpdate, then the physics step and its contact
// callbacks) -> Update -> routines -> tweens -> LateUpdate -> draw -> end-of-frame waits ->
// destruction of what was destroyed during the frame -> a requested scene load.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running game: the framework's singletons find their instances in it.
    static World* Current();

    // ---- objects
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Puts a detached hierarchy (built by a loader or a copy) into the world, under `parent`
    // or as a root, and brings it to life (Awake, OnEnable).
    SceneObject& Attach(std::unique_ptr<SceneObject> root, SceneObject* parent = nullptr);
    // Copies a template or a live object with its whole hierarchy; references into the
    // original point into the copy. A root copy takes the original's world pose, a copy under
    // a parent its local pose.
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    template <class T>
    T& Instantiate(const T& originalComponent, SceneObject* parent = nullptr) {
        SceneObject& copy = Instantiate(originalComponent.sceneObject(), parent);
        return *copy.GetComponent<T>();
    }

    // Destroying is deferred to the end of the frame. At once, the object and its subtree read
    // as missing (Ref, alive()) and leave every lookup (Find, GetComponent..., roots(), their
    // parent's children); their components get no further FixedUpdate, Update or LateUpdate,
    // and their routines stop. The object leaves its parent at once too (parent() is null) but
    // keeps the world pose it had: its position, rotation and scale, and those of its children,
    // which stay under it, read as before Destroy and no longer follow the former parent.
    // Destroyed while a physics step reports its contacts, it still receives the rest of that
    // report (so one handler's Destroy does not hide the step's other contacts from it); it
    // hears nothing from later steps, and an object destroyed before a step's report (in
    // FixedUpdate, say) hears nothing of it. At the end of the frame its components get OnDisable and OnDestroy (the pose
    // still as it was left) and it is freed.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void Destroy(SceneObject& object, float delaySeconds);
    void DontDestroyOnLoad(SceneObject& object);  // applies to its root
    void FlushDestroyed();                        // end-of-frame destruction, now

    const SceneObjectList& roots() const { return roots_; }  // in sibling order
    SceneObject* Find(std::string_view name) const;  // an active object by name
    SceneObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // ---- frame
    void StepFrame(float unscaledDelta);
    void StepFrames(int count) {
        for (int i = 0; i < count; ++i) StepFrame(options_.project.headlessFrameTime);
    }
    bool inFrame() const { return inFrame_; }

    // ---- scenes
    // Replaces the current scene by assets/scenes/NAME.json; persistent roots stay. Called
    // during a frame, the load happens at its end. A broken file leaves the current scene as
    // it was and throws (outside a frame) or logs the error (inside one).
    void LoadScene(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }

    // ---- pacing
    // What the window's loop aims for: frames per second (0 or less: no target, as fast as the
    // display lets it) and how many display refreshes a frame waits for (0: vertical sync off).
    // Headless runs step their fixed frame time whatever these say.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    int vSyncCount() const { return vSyncCount_; }
    void SetVSyncCount(int refreshes) { vSyncCount_ = refreshes < 0 ? 0 : refreshes; }

    // ---- services
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    const ProjectSettings& project() const { return options_.project; }
    Resources& resources() { return resources_; }
    RoutineScheduler& routines() { return routines_; }

    // The cameras between their OnEnable and OnDisable, kept by the cameras themselves so that
    // finding the main one each frame does not walk the tree.
    std::vector<Component*>& enabledCameras() { return enabledCameras_; }

    template <class T, class... Args>
    T& AddSystem(Args&&... args);
    template <class T>
    T* GetSystem() const;

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    enum Callback { kUpdate = 0, kFixedUpdate = 1, kLateUpdate = 2, kGUI = 3 };
    struct DispatchList {
        std::vector<Component*> items;
        bool dirty = false;  // holes or out of order
    };

    // life cycle
    void ActivateComponents(const std::vector<SceneObject*>& objects);
    void DeactivateComponents(const std::vector<SceneObject*>& objects);
    void BringToLife(Component& c);  // after AddComponent on a live object
    void Enable(Component& c);
    void Disable(Component& c);
    void Register(Component& c);
    void Unregister(Component& c);
    void QueueDestroyed(Component& c);
    void MarkSubtreeDestroyed(SceneObject& o);
    void Retire(Component& c);  // OnDisable and OnDestroy, as they are due
    void Kill(SceneObject& o);    // Retire through the subtree
    void RunPendingStarts();
    void Dispatch(Callback cb);
    void Compact(DispatchList& list, Callback cb);
    template <class F>
    void Invoke(Component& c, const char* what, F&& f);
    template <void (Component::*Callback)()>
    void DispatchEach(DispatchList& list, const char* what);
    static void LogException(const Component& c, const char* what, const std::exception& e);
    void DoLoadScene(const std::string& name);
    template <class F>
    void ForEachSystem(F&& f);
    template <class Match>
    SceneObject* FindActive(Match&& match) const;
    void DestroyEverything();
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    void AddRoot(std::unique_ptr<SceneObject> root);  // last among the roots
    int RootIndex(const SceneObject& root) const;
    void MoveRoot(SceneObject& root, int index);
    SceneObject& Insert(std::unique_ptr<SceneObject> root, SceneObject* parent);  // not yet awake
    void WakeUp(SceneObject& inserted);

    WorldOptions options_;
    Time time_;
    Random random_;
    Resources resources_;
    RoutineScheduler routines_;
    SceneObjectList roots_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<Component*> destroyedComponents_;
    std::vector<std::unique_ptr<SceneObject>> spareGraveyard_;  // storage kept between flushes
    std::vector<Component*> spareComponents_;
    struct TimedDestroy {
        Ref<SceneObject> object;
        double at;
    };
    std::vector<TimedDestroy> timedDestroys_;
    // Lists for switching objects on and off, handed out and given back so that steady frames
    // reuse their storage. Several can be out at once: a callback may switch other objects.
    template <class T>
    class SpareLists {
    public:
        std::vector<T> Take() {
            if (spare_.empty()) return {};
            std::vector<T> list = std::move(spare_.back());
            spare_.pop_back();
            return list;
        }
        void GiveBack(std::vector<T>&& list) {
            list.clear();
            spare_.push_back(std::move(list));
        }

    private:
        std::vector<std::vector<T>> spare_;
    };
    SpareLists<SceneObject*> spareObjectLists_;
    SpareLists<Ref<Component>> spareComponentLists_;
    DispatchList lists_[4];
    std::vector<Component*> enabledCameras_;
    std::vector<Component*> pendingStart_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
    std::string sceneName_;
    std::string pendingScene_;
    bool inFrame_ = false;
    int targetFrameRate_ = -1;
    int vSyncCount_ = 1;
};

inline World& Component::world() const {
    World* w = worldOrNull();
    if (!w) ThrowNotInWorld();
    return *w;
}
inline const Time& Component::time() const { return world().time(); }

template <class T, class... Args>
T& World::AddSystem(Args&&... args) {
    auto sys = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *sys;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(sys));
    return ref;
}

template <class T>
T* World::GetSystem() const {
    for (const auto& [type, sys] : systems_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(sys.get());
    return nullptr;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& r : roots_)
        if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& r : roots_)
        for (T* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace engine
