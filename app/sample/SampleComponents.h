#pragma once
// The components of the sample scene (assets/scenes/Sample.json): a spinner, a spawner that
// copies a prefab from a routine, and a mover that keeps a reference inside its own copy.
#include "engine/scene/World.h"

namespace sample {

// Turns its object about y at `speed` degrees per second.
class Spinner : public engine::Component {
public:
    float speed = 90;
    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void Update() override;
};

// Every `interval` seconds copies `prefab` at a random x in [-spread, spread], `count` times.
class Spawner : public engine::Component {
public:
    engine::Ref<engine::SceneObject> prefab;
    float interval = 0.5f;
    int count = 3;
    float spread = 2;
    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void Start() override;

private:
    engine::Routine SpawnAll();
};

// Rises at `speed` and tints `marker` (a child in the same prefab) by lowering it as it rises.
class Riser : public engine::Component {
public:
    float speed = 1;
    engine::Ref<engine::SceneObject> marker;
    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void Update() override;
};

}  // namespace sample
