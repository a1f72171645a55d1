// The cost of the engine's frame dispatch against calling the same work in a plain loop, and
// of copying and destroying a prefab-sized hierarchy.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// The work: what a typical moving component does each frame.
struct Motion {
    Vec3 velocity{0.1f, 0, 0.05f};
    void Step(Transform& t, float dt) {
        Vec3 p = t.localPosition() + velocity * dt;
        if (p.x > 100) p.x = -100;
        t.SetLocalPosition(p);
    }
};

class Mover : public Component {
public:
    Motion motion;
    static void DeclareFields(FieldList<Component>& f) { Component::DeclareFields(f); }
    void Update() override { motion.Step(transform(), time().deltaTime()); }
};

constexpr int kObjects = 1000;
constexpr int kComponentsPerObject = 3;
constexpr float kFrame = 1.0f / 60;

void EngineFrame(benchmark::State& state) {
    World world;
    for (int i = 0; i < kObjects; ++i) {
        auto& o = world.CreateObject("Object");
        for (int c = 0; c < kComponentsPerObject; ++c) o.AddComponent<Mover>();
    }
    world.StepFrame(kFrame);  // runs Start
    for (auto _ : state) world.StepFrame(kFrame);
    state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject);
}
BENCHMARK(EngineFrame);

void PlainLoop(benchmark::State& state) {
    struct Item {
        std::unique_ptr<SceneObject> object;
        std::vector<Motion> motions;
    };
    // The same objects and the same work, called directly; the frame time is read the same way.
    World world;
    world.StepFrame(kFrame);
    const Time& time = world.time();
    std::vector<Item> items;
    for (int i = 0; i < kObjects; ++i) items.push_back({std::make_unique<SceneObject>("Object"), std::vector<Motion>(kComponentsPerObject)});
    for (auto _ : state) {
        for (auto& it : items)
            for (auto& m : it.motions) m.Step(it.object->transform(), time.deltaTime());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject);
}
BENCHMARK(PlainLoop);

class Holder : public Component {
public:
    Ref<SceneObject> target;
    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("target", &Holder::target);
    }
};

void CopyAndDestroyPrefab(benchmark::State& state) {
    World world;
    // A 20-object template: a root with 19 descendants, each with a reference inside the tree.
    auto root = std::make_unique<SceneObject>("Root");
    std::vector<SceneObject*> all{root.get()};
    for (int i = 1; i < 20; ++i) {
        auto child = std::make_unique<SceneObject>("Part");
        SceneObject* parent = all[static_cast<std::size_t>(i / 3)];
        all.push_back(child.get());
        parent->AddDetachedChild(std::move(child));
    }
    for (auto* o : all) {
        o->AddComponent<Holder>().target = Ref<SceneObject>(all[0]);
        o->AddComponent<Mover>();
    }
    for (auto _ : state) {
        SceneObject& copy = world.Instantiate(*root);
        world.Destroy(copy);
        world.FlushDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(CopyAndDestroyPrefab);

}  // namespace
