/*
 * Three small scene components driven by the frame clock: two move their own transform a little
 * each frame, and the third runs a coroutine that copies a prefab on a timer. Each lists its
 * public members by name in DeclareFields and is registered at the bottom with SPLAT_COMPONENT.
 */
#include "app/sample/SampleComponents.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace sample {

void Spinner::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("speed", &Spinner::speed);
}

void Spinner::Update() { transform().Rotate({0, speed * time().deltaTime(), 0}); }

void Spawner::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("prefab", &Spawner::prefab).Add("interval", &Spawner::interval).Add("count", &Spawner::count).Add("spread", &Spawner::spread);
}

void Spawner::Start() {
    // SpawnAll dereferences the prefab, so the routine is started only when one is set.
    if (!prefab) {
        engine::Log::Error("Spawner on '" + sceneObject().name() + "' has no prefab");
        return;
    }
    StartRoutine(SpawnAll());
}

engine::Routine Spawner::SpawnAll() {
    for (int i = 1; i <= count; ++i) {
        // The wait comes before the copy, so with interval 0.5 and count 3 the copies come after
        // about 0.5, 1 and 1.5 seconds.
        co_await engine::WaitSeconds{interval};
        const float x = world().random().Range(-spread, spread);
        auto& copy = world().Instantiate(*prefab, transform().position() + engine::Vec3(x, 0, 0), engine::Quat(1, 0, 0, 0));
        copy.SetName(prefab->name() + " " + std::to_string(i));
        char where[64];
        std::snprintf(where, sizeof where, "(%.2f, %.2f, %.2f)", copy.transform().position().x,
                      copy.transform().position().y, copy.transform().position().z);
        engine::Log::Info("spawned " + copy.name() + " at " + where + " in frame " +
                          std::to_string(time().frameCount()));
    }
}

void Riser::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("speed", &Riser::speed).Add("marker", &Riser::marker);
}

void Riser::Update() {
    transform().Translate({0, speed * time().deltaTime(), 0}, engine::Space::World);
    // The local offset cancels the riser's world height: at y = 2 the marker sits at local y = -2.
    if (marker) marker->transform().SetLocalPosition({0, -transform().position().y, 0});
}

}  // namespace sample

SPLAT_COMPONENT(sample::Spinner)
SPLAT_COMPONENT(sample::Spawner)
SPLAT_COMPONENT(sample::Riser)
