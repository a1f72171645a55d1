/*
 * Checks the order in which a world calls component callbacks, and how destruction, activation and
 * coroutine routines fit into its frames. Probe writes each callback into a string list through
 * the global gEvents, which the LifeCycleTest fixture points at its own vector for the length of a
 * test. Tests then drive the world with StepFrame and compare the list, or counters that the
 * routines change by reference. The last test uses a bare world to check that a system added
 * during a frame takes part in that same frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Null outside SetUp and TearDown, so a callback that comes while the fixture is being torn down
// records nothing.
std::vector<std::string>* gEvents = nullptr;
void Record(const std::string& e) {
    if (gEvents) gEvents->push_back(e);
}

class Probe : public Component {
public:
    std::string label = "p";
    bool destroySelfInUpdate = false;
    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("label", &Probe::label);
    }
    void Awake() override { Record(label + ".Awake"); }
    void OnEnable() override { Record(label + ".OnEnable"); }
    void Start() override { Record(label + ".Start"); }
    void FixedUpdate() override { Record(label + ".FixedUpdate"); }
    void Update() override {
        Record(label + ".Update");
        if (destroySelfInUpdate) {
            world().Destroy(*this);
            // Reads a member after Destroy, so this relies on the component staying alive until
            // its Update has returned.
            Record(label + ".AfterDestroy");
        }
    }
    void LateUpdate() override { Record(label + ".LateUpdate"); }
    void OnDisable() override { Record(label + ".OnDisable"); }
    void OnDestroy() override { Record(label + ".OnDestroy"); }
};

class LifeCycleTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents = &events; }
    void TearDown() override { gEvents = nullptr; }
    std::vector<std::string> events;
    // Declared after events, so it is destroyed first and the vector outlives the world.
    World world{testing_support::TestOptions()};
};

TEST_F(LifeCycleTest, FirstFramesRunInOrder) {
    auto& o = world.CreateObject("A");
    auto& p = o.AddComponent<Probe>();
    (void)p;
    EXPECT_EQ(events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    events.clear();
    world.StepFrame(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifeCycleTest, ObjectCreatedInactiveAwakesWhenActivated) {
    auto& o = world.CreateObject("A");
    // Must precede AddComponent: on an active object Awake and OnEnable run inside that call.
    o.SetActive(false);
    o.AddComponent<Probe>();
    world.StepFrame(0.02f);
    EXPECT_TRUE(events.empty());
    o.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    o.SetActive(false);
    EXPECT_EQ(events.back(), "p.OnDisable");
}

TEST_F(LifeCycleTest, ComponentDestroyedDuringItsOwnUpdate) {
    auto& o = world.CreateObject("A");
    auto& p = o.AddComponent<Probe>();
    p.destroySelfInUpdate = true;
    Ref<Probe> ref(&p);
    world.StepFrame(0.01f);  // no fixed step in 0.01 s
    // Destroy in Update lets the call finish but cancels LateUpdate; OnDisable and OnDestroy
    // follow within the same frame.
    EXPECT_EQ(events, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.AfterDestroy",
                                                "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    events.clear();
    world.StepFrame(0.01f);
    EXPECT_TRUE(events.empty());
}

TEST_F(LifeCycleTest, DestroyedObjectLeavesLookupsAtOnce) {
    auto& parent = world.CreateObject("Parent");
    auto& child = world.CreateObject("Child", &parent);
    child.AddComponent<Probe>();
    Ref<SceneObject> childRef(&child);
    world.Destroy(parent);
    // No frame has run since Destroy, yet the reference and both lookups already miss the child
    // that went with its parent.
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.Find("Child"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
    world.StepFrame(0.01f);
    EXPECT_EQ(events.back(), "p.OnDestroy");
}

TEST_F(LifeCycleTest, RoutineEndsWhenItsComponentIsDestroyed) {
    auto& o = world.CreateObject("A");
    auto& p = o.AddComponent<Probe>();
    int steps = 0;
    // The counter comes in as a parameter because a coroutine keeps its parameters, while captures
    // stay in the lambda object.
    auto routine = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await WaitFrame{};
        }
    };
    p.StartRoutine(routine(steps));
    EXPECT_EQ(steps, 1);  // first step inside the call
    world.StepFrame(0.01f);
    EXPECT_EQ(steps, 2);
    world.Destroy(p);
    world.StepFrame(0.01f);
    world.StepFrame(0.01f);
    EXPECT_EQ(steps, 2);
}

TEST_F(LifeCycleTest, TimedWaitUsesScaledTime) {
    auto& p = world.CreateObject("A").AddComponent<Probe>();
    bool done = false;
    auto routine = [](bool& d) -> Routine {
        co_await WaitSeconds{0.05f};
        d = true;
    };
    p.StartRoutine(routine(done));
    world.time().SetTimeScale(0);
    // At scale 0 these ten frames add nothing to the wait. Afterwards 0.02 and 0.04 fall short of
    // 0.05, and the third frame reaches 0.06.
    for (int i = 0; i < 10; ++i) world.StepFrame(0.02f);
    EXPECT_FALSE(done);
    world.time().SetTimeScale(1);
    world.StepFrame(0.02f);
    world.StepFrame(0.02f);
    EXPECT_FALSE(done);
    world.StepFrame(0.02f);
    EXPECT_TRUE(done);
}

TEST_F(LifeCycleTest, NestedRoutineResumesParent) {
    auto& p = world.CreateObject("A").AddComponent<Probe>();
    std::vector<int> order;
    auto child = [](std::vector<int>& o) -> Routine {
        o.push_back(1);
        co_await WaitFrame{};
        o.push_back(2);
    };
    // Capturing child by reference works because both lambdas live until the test ends, past the
    // last resume.
    auto parent = [&child](std::vector<int>& o) -> Routine {
        o.push_back(0);
        co_await child(o);
        o.push_back(3);
    };
    p.StartRoutine(parent(order));
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    world.StepFrame(0.01f);
    // A single frame yields both 2 and 3: the parent continues in the frame its child finishes,
    // without waiting for another.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace

namespace {

struct Second : engine::WorldSystem {
    int steps = 0;
    void AfterRoutines() override { ++steps; }
};
struct Maker : engine::WorldSystem {
    engine::World& world;
    explicit Maker(engine::World& w) : world(w) {}
    void BeginFrame() override {
        // Runs at every frame start, so the check keeps a second instance from being added.
        if (!world.GetSystem<Second>()) world.AddSystem<Second>();
    }
};

TEST(WorldSystemTest, SystemMadeInsideAFrameJoinsThatFrame) {
    engine::World world;
    world.AddSystem<Maker>(world);
    world.StepFrame(0.01f);
    ASSERT_NE(world.GetSystem<Second>(), nullptr);
    // Added in BeginFrame, the system still gets AfterRoutines of that frame, hence 1 and not 0.
    EXPECT_EQ(world.GetSystem<Second>()->steps, 1);
}

}  // namespace
