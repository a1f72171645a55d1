#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/vcam/CameraDirector.h"
#include "engine/vcam/CameraWatcher.h"
#include "engine/vcam/VirtualCamera.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

using Sightings = std::vector<std::pair<std::uint64_t, float>>;  // (frame, the real camera's x)

// Notes where the real camera stands each time it is told, and in which frame.
class PoseWatcher : public CameraWatcher {
public:
    Ref<SceneObject> real;
    Sightings* seen = nullptr;
    std::function<void()> then;
    void OnCameraPlaced() override {
        seen->emplace_back(time().frameCount(), real ? real->transform().position().x : -1.0f);
        if (then) then();
    }
};

// Moves its shot one unit along x every frame, in Update or in LateUpdate.
class UpdateShotMover : public Component {
public:
    Ref<SceneObject> shot;
    void Update() override { shot->transform().SetPosition(shot->transform().position() + Vec3(1, 0, 0)); }
};
class LateShotMover : public Component {
public:
    Ref<SceneObject> shot;
    void LateUpdate() override { shot->transform().SetPosition(shot->transform().position() + Vec3(1, 0, 0)); }
};

PoseWatcher& MakeWatcher(World& world, const std::string& name, Sightings& seen, SceneObject* real = nullptr) {
    auto& w = world.CreateObject(name).AddComponent<PoseWatcher>();
    w.real = real;
    w.seen = &seen;
    return w;
}

// The real camera with its director, a shot at the origin and the shot's mover.
SceneObject& MakeRig(World& world, bool moveLate) {
    SceneObject& real = world.CreateObject("Main Camera");
    real.AddComponent<Camera>();
    real.AddComponent<CameraDirector>().blendTime = 0;
    SceneObject& shot = world.CreateObject("Shot");
    shot.AddComponent<VirtualCamera>();
    SceneObject& mover = world.CreateObject("Mover");
    if (moveLate)
        mover.AddComponent<LateShotMover>().shot = &shot;
    else
        mover.AddComponent<UpdateShotMover>().shot = &shot;
    return real;
}

// A watcher sees the pose the camera is drawn with in that same frame, whether the shot moved in
// Update or in LateUpdate, and whether the watcher came to life before or after the rig.
TEST(CameraWatcherTest, AWatcherSeesTheCameraPlacedForItsOwnFrame) {
    struct Case {
        const char* name;
        bool moveLate;
        bool watcherFirst;
    };
    const Case cases[] = {
        {"moved in Update, watcher made first", false, true},
        {"moved in Update, watcher made last", false, false},
        {"moved in LateUpdate, watcher made first", true, true},
        {"moved in LateUpdate, watcher made last", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world{testing_support::TestOptions()};
        Sightings seen;
        PoseWatcher* watcher = c.watcherFirst ? &MakeWatcher(world, "Watcher", seen) : nullptr;
        SceneObject& real = MakeRig(world, c.moveLate);
        if (!watcher) watcher = &MakeWatcher(world, "Watcher", seen);
        watcher->real = &real;
        testing_support::Step(world, 3);
        // The shot stands at x = frame number after its frame's move; so must the camera the
        // watcher sees, frame for frame (frame N - 1 saw N - 1, not N).
        const Sightings expected = {{1, 1.0f}, {2, 2.0f}, {3, 3.0f}};
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(real.transform().position().x, 3.0f);
    }
}

// Only enabled watchers on active, living objects are told, once a frame each, in the order
// they were enabled; one turned off or destroyed by an earlier watcher in the same pass is
// skipped at once, one turned on during the pass waits for the next frame, and one that throws
// is reported without keeping the others from being told.
TEST(CameraWatcherTest, TheWatchersToldAreTheEnabledOnesInTheOrderTheyWereEnabled) {
    World world{testing_support::TestOptions()};
    std::vector<std::string> told;
    Sightings ignored;
    std::vector<PoseWatcher*> w;
    for (const char* n : {"A", "B", "C", "D"}) {
        w.push_back(&MakeWatcher(world, n, ignored));
        const std::string name = n;
        w.back()->then = [&told, name] { told.push_back(name); };
    }
    const auto frame = [&] {
        told.clear();
        testing_support::Step(world, 1);
        return told;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(frame(), (Names{"A", "B", "C", "D"}));

    w[1]->SetEnabled(false);
    w[2]->sceneObject().SetActive(false);
    EXPECT_EQ(frame(), (Names{"A", "D"}));
    w[2]->sceneObject().SetActive(true);
    w[1]->SetEnabled(true);
    EXPECT_EQ(frame(), (Names{"A", "D", "C", "B"})) << "enabled again: last";

    // During the pass A turns D off, destroys C, and turns B off and on again: C and D are
    // skipped at once, and B, enabled anew, comes after everyone, from the next frame.
    w[0]->then = [&] {
        told.push_back("A");
        w[3]->SetEnabled(false);
        world.Destroy(w[2]->sceneObject());
        w[1]->SetEnabled(false);
        w[1]->SetEnabled(true);
    };
    EXPECT_EQ(frame(), (Names{"A"}));
    w[0]->then = [&] { told.push_back("A"); };
    EXPECT_EQ(frame(), (Names{"A", "B"}));

    // A throwing watcher is reported by class and object, and the next one is still told.
    w[0]->then = [&] {
        told.push_back("A");
        throw std::runtime_error("lens cap on");
    };
    LogCapture log;
    EXPECT_EQ(frame(), (Names{"A", "B"}));
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "OnCameraPlaced on 'A': lens cap on"));
}

// With no director at all, watchers are still told after LateUpdate: a camera moved by hand in
// LateUpdate is seen where it was put.
TEST(CameraWatcherTest, WatchersAreToldWithoutADirector) {
    World world{testing_support::TestOptions()};
    Sightings seen;
    SceneObject& real = world.CreateObject("Main Camera");
    real.AddComponent<Camera>();
    MakeWatcher(world, "Watcher", seen, &real);
    world.CreateObject("Mover").AddComponent<LateShotMover>().shot = &real;
    testing_support::Step(world, 2);
    EXPECT_EQ(seen, (Sightings{{1, 1.0f}, {2, 2.0f}}));
}

}  // namespace
