#include "engine/scene/World.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/scene/Cloner.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {
// Live worlds, newest last; the newest is the running game. Worlds may end in any order.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
}  // namespace

World* World::Current() { return LiveWorlds().empty() ? nullptr : LiveWorlds().back(); }

// Members initialise in declaration order, so options_ has to be declared before random_ and
// resources_, which read it here.
World::World(WorldOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      resources_(*this, options_.assetsRoot),
      routines_(time_) {
    LiveWorlds().push_back(this);
}

World::~World() {
    // Objects go before the systems, so OnDisable and OnDestroy can still reach them, and the
    // world leaves the live list last, so it can still be found from those callbacks.
    DestroyEverything();
    systems_.clear();
    std::erase(LiveWorlds(), this);
}

void World::DestroyEverything() {
    for (auto& r : roots_) r->persistent_ = false;
    while (!roots_.empty()) Destroy(*roots_.back());
    // Routines and resources are released only after this, because the final callbacks run here
    // and may still use them.
    FlushDestroyed();
    routines_.StopEverything();
    resources_.UnloadAll();
}

// ---- objects ---------------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    return Attach(std::make_unique<SceneObject>(std::move(name)), parent);
}

// Takes ownership and puts the object in place without waking it. The caller must follow with
// WakeUp, or collect the activity changes itself as DoLoadScene does.
SceneObject& World::Insert(std::unique_ptr<SceneObject> root, SceneObject* parent) {
    SceneObject& ref = *root;
    ref.SetWorldRecursive(this);
    // Starts as inactive, so that the later activity update sees a change and brings the
    // components to life.
    ref.activeInHierarchy_ = false;
    if (parent) {
        parent->InsertChild(std::move(root), parent->children_.size());
    } else {
        ref.transform_.parent_ = nullptr;
        AddRoot(std::move(root));
    }
    return ref;
}

void World::AddRoot(std::unique_ptr<SceneObject> root) {
    SceneObject& ref = *root;
    // The stored list iterator stays valid while other roots come, go or move, so Detach and
    // MoveRoot reach the entry without a search.
    ref.rootEntry_ = roots_.insert(roots_.end(), std::move(root));
    ref.isRoot_ = true;
}

// Walks the list from the front, so the cost grows with the index. An object that is not a root
// gets 0.
int World::RootIndex(const SceneObject& root) const {
    return root.isRoot_ ? static_cast<int>(std::distance(roots_.begin(), SceneObjectList::const_iterator(root.rootEntry_)))
                        : 0;
}

void World::MoveRoot(SceneObject& root, int index) {
    if (!root.isRoot_) return;
    const int from = RootIndex(root);
    const int to = std::clamp(index, 0, static_cast<int>(roots_.size()) - 1);
    if (from == to) return;
    // Before the root now at `to`; moving later, after it (the list closes up behind the move).
    const auto before = std::next(roots_.begin(), to > from ? to + 1 : to);
    roots_.splice(before, roots_, root.rootEntry_);
}

void World::WakeUp(SceneObject& inserted) {
    const Transform* parent = inserted.transform_.parent();
    // A root has no parent to hide it, so it counts as having an active one.
    inserted.UpdateActiveInHierarchy(parent ? parent->sceneObject().activeInHierarchy_ : true);
}

SceneObject& World::Attach(std::unique_ptr<SceneObject> root, SceneObject* parent) {
    SceneObject& ref = Insert(std::move(root), parent);
    WakeUp(ref);
    return ref;
}

SceneObject& World::Instantiate(const SceneObject& original, SceneObject* parent) {
    auto copy = Cloner::Copy(original);
    if (!parent) {
        // A root's local values are its world values, so the original's world pose is written in.
        // An original at local (1, 0, 0) under an unrotated, unscaled parent at (5, 0, 0) gives a
        // copy at (6, 0, 0). With a parent given, this step is skipped.
        copy->transform_.localPosition_ = original.transform().position();
        copy->transform_.localRotation_ = original.transform().rotation();
        copy->transform_.localScale_ = original.transform().lossyScale();
    }
    return Attach(std::move(copy), parent);
}

SceneObject& World::Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
    // Placed in world space before it comes to life, so Awake sees where it is.
    SceneObject& ref = Insert(Cloner::Copy(original), parent);
    // Needs the parent already set by Insert, since a world position becomes a local one relative
    // to it.
    ref.transform_.SetPosition(position);
    ref.transform_.SetRotation(rotation);
    WakeUp(ref);
    return ref;
}

// Hands ownership to the caller, from the parent's children or from the roots. Throws when the
// object is neither a child nor a root of this world.
std::unique_ptr<SceneObject> World::Detach(SceneObject& object) {
    if (Transform* p = object.transform_.parent()) return p->sceneObject().TakeChild(object);
    if (!object.isRoot_ || object.world_ != this) throw std::logic_error("object '" + object.name() + "' is not in this world");
    // The pointer is moved out before the entry is erased; erasing first would delete the object.
    auto owned = std::move(*object.rootEntry_);
    roots_.erase(object.rootEntry_);
    object.isRoot_ = false;
    object.rootEntry_ = {};
    return owned;
}

// Runs before any OnDisable or OnDestroy, so when those callbacks come the whole subtree is
// already marked dead and out of the frame lists.
void World::MarkSubtreeDestroyed(SceneObject& o) {
    o.destroyQueued_ = true;
    o.MarkDestroyed();
    for (auto& c : o.components_) {
        if (c->destroyQueued_) continue;  // already queued on its own
        c->MarkDestroyed();
        Unregister(*c);
        routines_.StopAll(*c);
    }
    for (auto& ch : o.children_) MarkSubtreeDestroyed(*ch);
}

void World::Destroy(SceneObject& object) {
    // A second Destroy on the same object, or on a child of a dying one, ends here, so nothing
    // enters the graveyard twice.
    if (object.destroyQueued_ || object.world_ != this) return;
    MarkSubtreeDestroyed(object);
    // Leaves its parent now but stays where it was: what still reads it this frame (the rest of
    // a contact report, OnDestroy) sees the world pose it had, not its local values.
    Transform& t = object.transform_;
    // The world pose must be read before Detach, which cuts the link to the parent it is derived
    // from. A root needs no such rewrite.
    const bool hadParent = t.parent() != nullptr;
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    const Vec3 scale = t.lossyScale();
    graveyard_.push_back(Detach(object));
    if (hadParent) {
        t.localPosition_ = position;
        t.localRotation_ = rotation;
        t.localScale_ = scale;
        t.MarkDirty();
    }
}

void World::Destroy(Component& component) {
    // A component of a dying object already goes with it.
    if (component.destroyQueued_ || !component.alive() || component.worldOrNull() != this) return;
    // Tells MarkSubtreeDestroyed to skip this component if its object is destroyed before the
    // flush.
    component.destroyQueued_ = true;
    component.MarkDestroyed();
    Unregister(component);
    routines_.StopAll(component);
    destroyedComponents_.push_back(&component);
}

void World::Destroy(SceneObject& object, float delaySeconds) {
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    // Holds a Ref, so an object that dies earlier is simply skipped when its time comes. The
    // deadline is checked near the end of StepFrame, so the object lives through the rest of the
    // frame that reaches it.
    timedDestroys_.push_back({Ref<SceneObject>(&object), time_.timeAsDouble() + delaySeconds});
}

void World::DontDestroyOnLoad(SceneObject& object) {
    // Marks the root, because a scene change looks at the flag on roots only and keeps or drops
    // whole trees.
    object.transform_.root().sceneObject().persistent_ = true;
}

// OnDisable comes first and only if OnEnable was called; OnDestroy only if Awake was. A component
// that never came to life therefore gets neither.
void World::Retire(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        Invoke(c, "OnDisable", [&c] { c.OnDisable(); });
    }
    if (c.awoken_) Invoke(c, "OnDestroy", [&c] { c.OnDestroy(); });
}

// An object's own components retire before those of its children. Memory is freed later, when the
// caller drops the root.
void World::Kill(SceneObject& o) {
    // Index loops: callbacks may add components or children to the dying object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) Retire(*o.components_[i]);
    for (std::size_t i = 0; i < o.children_.size(); ++i) Kill(*o.children_[i]);
}

void World::FlushDestroyed() {
    // Callbacks may destroy more; loop until nothing is left.
    while (!graveyard_.empty() || !destroyedComponents_.empty()) {
        // The lists are handed over and their storage given back afterwards, so destroying
        // something each frame does not allocate.
        auto components = std::move(destroyedComponents_);
        destroyedComponents_ = std::move(spareComponents_);
        destroyedComponents_.clear();
        for (Component* c : components) Retire(*c);
        for (Component* c : components) {
            auto& list = c->object_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto dead = std::move(graveyard_);
        graveyard_ = std::move(spareGraveyard_);
        graveyard_.clear();
        for (auto& o : dead) Kill(*o);
        dead.clear();
        components.clear();
        spareGraveyard_ = std::move(dead);
        spareComponents_ = std::move(components);
    }
}

template <class Match>
SceneObject* World::FindActive(Match&& match) const {
    // Depth first in tree order; an inactive object hides its subtree.
    std::vector<const SceneObject*> stack;
    // Pushed in reverse, so the first root is popped first. Roots A (with child B) and C are
    // visited as A, B, C.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy_) continue;
        if (match(*o)) return const_cast<SceneObject*>(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

SceneObject* World::Find(std::string_view name) const {
    return FindActive([name](const SceneObject& o) { return o.name_ == name; });
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    return FindActive([tag](const SceneObject& o) { return o.tag_ == tag; });
}

// ---- life cycle ------------------------------------------------------------------------------

void World::LogException(const Component& c, const char* what, const std::exception& e) {
    Log::Exception(c.type().name + "." + what + " on '" + c.sceneObject().name() + "': " + e.what());
}

// Keeps one failing callback from stopping the others: a standard exception is logged and the
// caller goes on. Callers set their flags before the call, so a callback that threw is not tried
// again.
template <class F>
void World::Invoke(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogException(c, what, e);
    }
}

void World::ActivateComponents(const std::vector<SceneObject*>& objects) {
    // Every component coming to life, in tree order, then by the project's execution order.
    std::vector<Ref<Component>> waking = spareComponentLists_.Take();
    for (SceneObject* o : objects)
        for (auto& c : o->components_)
            if (c->alive()) {
                c->executionOrder_ = options_.project.ExecutionOrderOf(c->type().name);
                waking.emplace_back(c.get());
            }
    const auto byOrder = [](const Ref<Component>& a, const Ref<Component>& b) { return a.Get()->executionOrder_ < b.Get()->executionOrder_; };
    if (!std::is_sorted(waking.begin(), waking.end(), byOrder)) std::stable_sort(waking.begin(), waking.end(), byOrder);
    // Callbacks may destroy or deactivate what comes later: check each one before its turn.
    for (const Ref<Component>& ref : waking) {
        Component* c = ref.Get();
        if (!c || !c->object_->activeInHierarchy_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Invoke(*c, "Awake", [c] { c->Awake(); });
        }
        if (c->alive() && c->enabled_ && !c->enabledCalled_ && c->object_->activeInHierarchy_) Enable(*c);
    }
    spareComponentLists_.GiveBack(std::move(waking));
}

void World::DeactivateComponents(const std::vector<SceneObject*>& objects) {
    std::vector<Ref<Component>> going = spareComponentLists_.Take();
    for (SceneObject* o : objects)
        for (auto& c : o->components_) going.emplace_back(c.get());
    for (const Ref<Component>& ref : going) {
        Component* c = ref.Get();
        // A callback may have switched the object on again: leave the rest enabled.
        if (!c || c->object_->activeInHierarchy_) continue;
        routines_.StopAll(*c);
        if (c->enabledCalled_) Disable(*c);
    }
    spareComponentLists_.GiveBack(std::move(going));
}

// Wakes a single component that has not had Awake yet; there is no check of awoken_, so a second
// call would run Awake again. On an inactive object only the order is stored, and
// ActivateComponents does the rest later.
void World::BringToLife(Component& c) {
    c.executionOrder_ = options_.project.ExecutionOrderOf(c.type().name);
    if (!c.object_->activeInHierarchy_) return;  // Awake waits for activation
    c.awoken_ = true;
    Invoke(c, "Awake", [&] { c.Awake(); });
    if (c.enabled_ && !c.enabledCalled_ && c.alive() && c.object_->activeInHierarchy_) Enable(c);
}

void World::Enable(Component& c) {
    // Set before the callback, so that switching the component off inside OnEnable is seen as a
    // real disable and gets its OnDisable.
    c.enabledCalled_ = true;
    Invoke(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.enabledCalled_ || !c.alive()) return;  // disabled or destroyed inside OnEnable
    // A component that has had Start goes straight back into the frame lists. Otherwise it queues,
    // so Start comes before its first Update; the slot test keeps it from queuing twice.
    if (c.started_) {
        Register(c);
    } else if (c.startSlot_ < 0) {
        c.startSlot_ = static_cast<int>(pendingStart_.size());
        pendingStart_.push_back(&c);
    }
}

void World::Disable(Component& c) {
    // Unhooked first, so the component receives no more frame calls even if OnDisable throws.
    Unregister(c);
    c.enabledCalled_ = false;
    Invoke(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::Register(Component& c) {
    const ComponentType& t = c.type();
    // The order must match the Callback values, because Dispatch picks from lists_ by the same
    // index.
    const bool wants[4] = {t.hasUpdate, t.hasFixedUpdate, t.hasLateUpdate, t.hasGUI};
    for (int cb = 0; cb < 4; ++cb) {
        if (!wants[cb] || c.dispatchSlot_[cb] >= 0) continue;
        auto& list = lists_[cb];
        // Comparing with the last entry is enough, as the list is either sorted or already marked
        // dirty. Appending order 3 after 0, 5 marks it; appending another 5 does not.
        if (!list.items.empty() && list.items.back() && list.items.back()->executionOrder_ > c.executionOrder_)
            list.dirty = true;
        c.dispatchSlot_[cb] = static_cast<int>(list.items.size());
        list.items.push_back(&c);
    }
}

void World::Unregister(Component& c) {
    for (int cb = 0; cb < 4; ++cb) {
        if (c.dispatchSlot_[cb] < 0) continue;
        // A hole instead of an erase: the slots of the other components stay right, and a loop now
        // walking the list neither skips nor repeats one.
        lists_[cb].items[static_cast<std::size_t>(c.dispatchSlot_[cb])] = nullptr;
        lists_[cb].dirty = true;
        c.dispatchSlot_[cb] = -1;
    }
    if (c.startSlot_ >= 0) {
        pendingStart_[static_cast<std::size_t>(c.startSlot_)] = nullptr;
        c.startSlot_ = -1;
    }
}

void World::RunPendingStarts() {
    // Start may enable more components: keep going until the queue is empty.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : batch)
            if (c) c->startSlot_ = -1;
        std::erase(batch, nullptr);
        const auto byOrder = [](const Component* a, const Component* b) { return a->executionOrder_ < b->executionOrder_; };
        if (!std::is_sorted(batch.begin(), batch.end(), byOrder)) std::stable_sort(batch.begin(), batch.end(), byOrder);
        for (Component* c : batch) {
            if (c->started_ || !c->enabledCalled_ || !c->alive()) continue;
            c->started_ = true;
            Invoke(*c, "Start", [&] { c->Start(); });
            if (c->enabledCalled_ && c->alive()) Register(*c);  // Start may have destroyed it
        }
    }
}

void World::Compact(DispatchList& list, Callback cb) {
    std::erase(list.items, nullptr);
    // Nearly always in order already; stable_sort would still take a buffer from the heap.
    const auto byOrder = [](const Component* a, const Component* b) { return a->executionOrder_ < b->executionOrder_; };
    if (!std::is_sorted(list.items.begin(), list.items.end(), byOrder)) std::stable_sort(list.items.begin(), list.items.end(), byOrder);
    for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->dispatchSlot_[cb] = static_cast<int>(i);
    list.dirty = false;
}

void World::Dispatch(Callback cb) {
    DispatchList& list = lists_[cb];
    // Tidied only here, before the walk begins, since moving entries during it would upset the
    // index loop.
    if (list.dirty) Compact(list, cb);
    switch (cb) {
        case kUpdate: DispatchEach<&Component::Update>(list, "Update"); break;
        case kFixedUpdate: DispatchEach<&Component::FixedUpdate>(list, "FixedUpdate"); break;
        case kLateUpdate: DispatchEach<&Component::LateUpdate>(list, "LateUpdate"); break;
        case kGUI: DispatchEach<&Component::OnGUI>(list, "OnGUI"); break;
    }
}

template <void (Component::*Callback)()>
void World::DispatchEach(DispatchList& list, const char* what) {
    // Index loop: callbacks may enable components (appended) or disable them (holes).
    constexpr std::size_t kAhead = 4;  // components are separate allocations: fetch early
    // The size is read anew each time, so a component appended during the pass is still called in
    // it.
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        // The entry may be a hole; prefetching a null address does not fault.
        if (i + kAhead < list.items.size()) __builtin_prefetch(list.items[i + kAhead]);
        Component* c = list.items[i];
        if (!c) continue;
        try {
            (c->*Callback)();
        } catch (const std::exception& e) {
            LogException(*c, what, e);
        }
    }
}

// ---- frame -----------------------------------------------------------------------------------

template <class F>
void World::ForEachSystem(F&& f) {
    // Index loop: a callback may create a system (the first tween made in a contact report).
    for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].second);
}

void World::StepFrame(float unscaledDelta) {
    inFrame_ = true;
    ++time_.frameCount_;
    time_.unscaledDeltaTime_ = unscaledDelta;
    time_.unscaledTime_ += unscaledDelta;
    time_.deltaTime_ = unscaledDelta * time_.timeScale_;

    ForEachSystem([](WorldSystem& sys) { sys.BeginFrame(); });
    RunPendingStarts();

    time_.fixedAccumulator_ += time_.deltaTime_;
    const double step = Time::kFixedStep;
    // A small tolerance keeps 0.02 s frames from losing steps to rounding.
    while (time_.fixedAccumulator_ + 1e-9 >= step) {
        time_.fixedAccumulator_ -= step;
        ++time_.fixedStepCount_;
        time_.inFixedStep_ = true;
        Dispatch(kFixedUpdate);
        ForEachSystem([](WorldSystem& sys) { sys.FixedStep(Time::kFixedStep); });
        time_.inFixedStep_ = false;
        RunPendingStarts();
    }

    time_.time_ += time_.deltaTime_;
    Dispatch(kUpdate);
    routines_.RunFramePhase();
    ForEachSystem([](WorldSystem& sys) { sys.AfterRoutines(); });
    Dispatch(kLateUpdate);
    ForEachSystem([](WorldSystem& sys) { sys.AfterLateUpdate(); });
    // The GUI pass runs between the final poses and drawing, so what it builds is drawn this frame.
    Dispatch(kGUI);
    ForEachSystem([](WorldSystem& sys) { sys.Draw(); });
    routines_.RunEndOfFramePhase();

    for (std::size_t i = 0; i < timedDestroys_.size();) {
        if (timedDestroys_[i].at <= time_.timeAsDouble()) {
            if (SceneObject* o = timedDestroys_[i].object.Get()) Destroy(*o);
            timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    FlushDestroyed();
    inFrame_ = false;

    if (!pendingScene_.empty()) {
        const std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        try {
            DoLoadScene(name);
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
}

// ---- scenes ----------------------------------------------------------------------------------

void World::LoadScene(std::string_view name) {
    // During a frame only the name is kept, because loading at once would free objects whose
    // callbacks are still running. The last request of the frame wins. Outside a frame the scene
    // loads at once and errors reach the caller.
    if (inFrame_) {
        pendingScene_ = std::string(name);
        return;
    }
    DoLoadScene(std::string(name));
}

void World::DoLoadScene(const std::string& name) {
    SceneLoader loader(*this);
    // Build first: a broken file leaves the current scene untouched.
    auto objects = loader.LoadScene(name);
    // Collected first, since Destroy takes entries out of roots_ and would upset a loop over it.
    std::vector<SceneObject*> leaving;  // last first, as the world ends
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        if (!(*it)->persistent_) leaving.push_back(it->get());
    for (SceneObject* o : leaving) Destroy(*o);
    FlushDestroyed();
    // Set between the flush and the inserts: OnDestroy of the old scene still sees the old name,
    // Awake of the new one sees the new name.
    sceneName_ = name;
    // Every root goes in first and wakes in one pass, so the execution order holds across them.
    std::vector<SceneObject*> changed;
    for (auto& o : objects) Insert(std::move(o), nullptr).CollectActivityChanges(true, changed);
    if (!changed.empty()) ActivateComponents(changed);
}

}  // namespace engine
