// Engine contracts the game leans on beyond the basic life-cycle tests: execution order at
// activation, what a component sees of its hierarchy while it wakes, and callbacks that change
// the tree while the world is tearing an object down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace contract_test {

std::vector<std::string>* gLog = nullptr;
void Note(const std::string& e) {
    if (gLog) gLog->push_back(e);
}

class ContractFixture : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
};

// ---- execution order at activation ------------------------------------------------------------

class OrderedProbe : public Component {
public:
    void OnEnable() override { Note(type().name + ".OnEnable"); }
    void Start() override { Note(type().name + ".Start"); }
};
class RigLike : public OrderedProbe {};
class ControllerLike : public OrderedProbe {};

using ExecutionOrderContractTest = ContractFixture;

// The match controller's first-enabled step reads the camera rig, whose own first-enabled step
// must have run; the project's execution order is what guarantees it, wherever the two sit in
// the scene file.
TEST_F(ExecutionOrderContractTest, OrderAppliesToFirstEnableAndStartOfOneLoad) {
    TypeRegistry::Get().Register<RigLike>("ContractRig");
    TypeRegistry::Get().Register<ControllerLike>("ContractController");
    auto options = testing_support::TestOptions();
    options.project.executionOrder["ContractRig"] = -100;
    World world(std::move(options));
    // Built detached, then attached as one hierarchy, as a scene load does.
    auto root = std::make_unique<SceneObject>("Scene");
    root->AddDetachedChild(std::make_unique<SceneObject>("Controller")).AddComponent<ControllerLike>();
    root->AddDetachedChild(std::make_unique<SceneObject>("Rig")).AddComponent<RigLike>();
    world.Attach(std::move(root));
    world.StepFrame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"ContractRig.OnEnable", "ContractController.OnEnable", "ContractRig.Start",
                                             "ContractController.Start"}));
}

// The same across the roots of one scene file: the rig and the controller are usually objects
// of their own.
TEST_F(ExecutionOrderContractTest, OrderAppliesAcrossTheRootsOfALoadedScene) {
    TypeRegistry::Get().Register<RigLike>("ContractRig");
    TypeRegistry::Get().Register<ControllerLike>("ContractController");
    const std::filesystem::path assets = std::filesystem::path(::testing::TempDir()) / "contract_order_assets";
    std::filesystem::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes" / "Order.json")
        << R"({"objects": [{"name": "Controller", "components": [{"type": "ContractController"}]},
                           {"name": "Rig", "components": [{"type": "ContractRig"}]}]})";
    auto options = testing_support::TestOptions();
    options.assetsRoot = assets;
    options.project.executionOrder["ContractRig"] = -100;
    World world(std::move(options));
    world.LoadScene("Order");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "ContractRig.OnEnable");
    EXPECT_EQ(log[1], "ContractController.OnEnable");
}

// ---- a waking component sees its hierarchy --------------------------------------------------

class ChildMark : public Component {};
class ParentLooksDown : public Component {
public:
    bool foundInAwake = false;
    bool foundInOnEnable = false;
    void Awake() override { foundInAwake = GetComponentInChildren<ChildMark>() != nullptr; }
    void OnEnable() override { foundInOnEnable = GetComponentInChildren<ChildMark>() != nullptr; }
};

TEST(HierarchyContractTest, ParentWakingInACopySeesItsActiveChildren) {
    World world(testing_support::TestOptions());
    auto templ = std::make_unique<SceneObject>("Template");
    templ->AddComponent<ParentLooksDown>();
    templ->AddDetachedChild(std::make_unique<SceneObject>("Child")).AddComponent<ChildMark>();
    SceneObject& copy = world.Instantiate(*templ);
    auto* parent = copy.GetComponent<ParentLooksDown>();
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->foundInAwake);
    EXPECT_TRUE(parent->foundInOnEnable);
}

// ---- callbacks that change the tree during destruction --------------------------------------

class Sibling : public Component {
public:
    void OnDestroy() override { Note("Sibling.OnDestroy"); }
};
class DestroysSiblingOnDestroy : public Component {
public:
    void OnDestroy() override {
        Note("Killer.OnDestroy");
        if (auto* s = GetComponent<Sibling>()) world().Destroy(*s);
    }
};

using DestructionContractTest = ContractFixture;

// A component that tidies up a sibling while its whole object goes: the sibling goes with the
// object, once, and nothing touches freed memory.
TEST_F(DestructionContractTest, DestroyingASiblingFromOnDestroyOfADyingObject) {
    World world(testing_support::TestOptions());
    SceneObject& o = world.CreateObject("Dying");
    o.AddComponent<DestroysSiblingOnDestroy>();
    o.AddComponent<Sibling>();
    world.Destroy(o);
    world.StepFrame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"Killer.OnDestroy", "Sibling.OnDestroy"}));
}

class AddsOnDestroy : public Component {
public:
    void OnDestroy() override { sceneObject().AddComponent<OrderedProbe>(); }
};

// A component added to a dying object must not come to life (nor be queued for Start) with an
// object that is about to be freed.
TEST_F(DestructionContractTest, ComponentAddedToADyingObjectNeverStarts) {
    World world(testing_support::TestOptions());
    SceneObject& o = world.CreateObject("Dying");
    o.AddComponent<AddsOnDestroy>();
    world.Destroy(o);
    world.StepFrame(0.01f);
    world.StepFrame(0.01f);
    for (const std::string& e : log) EXPECT_EQ(e.find(".Start"), std::string::npos) << e;
}

class Ticker : public Component {
public:
    int* ticks = nullptr;
    void Update() override { ++*ticks; }
};

// Parenting a live object under one destroyed earlier in the frame (a ball put into the hand of
// a character that was just knocked out): the object goes with its new parent, and the frame
// loop keeps no pointer to it.
TEST(ReparentContractTest, ObjectParentedUnderADyingObjectGoesWithIt) {
    World world(testing_support::TestOptions());
    int ticks = 0;
    SceneObject& parent = world.CreateObject("Dying");
    SceneObject& ball = world.CreateObject("Ball");
    ball.AddComponent<Ticker>().ticks = &ticks;
    Ref<SceneObject> ballRef(ball);
    world.StepFrame(0.01f);
    ASSERT_EQ(ticks, 1);
    world.Destroy(parent);
    ball.transform().SetParent(&parent.transform(), true);
    world.StepFrame(0.01f);
    world.StepFrame(0.01f);
    EXPECT_FALSE(ballRef);
    EXPECT_LE(ticks, 2);
}

class DestroysItsObjectInAwake : public Component {
public:
    void Awake() override { world().Destroy(sceneObject()); }
};

// An object that removes itself on creation (a duplicate, a development-only helper): its
// other components and its children never come to life, and nothing is left queued for Start.
TEST_F(DestructionContractTest, ObjectDestroyedByItsOwnAwakeWakesNothingElse) {
    World world(testing_support::TestOptions());
    auto templ = std::make_unique<SceneObject>("SelfRemoving");
    templ->AddComponent<DestroysItsObjectInAwake>();
    templ->AddComponent<OrderedProbe>();
    templ->AddDetachedChild(std::make_unique<SceneObject>("Child")).AddComponent<OrderedProbe>();
    world.Instantiate(*templ);
    world.StepFrame(0.01f);
    world.StepFrame(0.01f);
    EXPECT_TRUE(log.empty()) << log.front();
}

class RemovesItsObject : public Component {
public:
    bool inStart = false;
    bool inOnEnable = false;
    int* updates = nullptr;
    void Start() override {
        if (inStart) world().Destroy(sceneObject());
    }
    void OnEnable() override {
        if (inOnEnable) world().Destroy(sceneObject());
    }
    void Update() override { ++*updates; }
};

// The usual self-removing effect destroys its own object from Start, or from OnEnable when it
// is switched on again later. The frame loop must not keep it for an Update.
TEST(SelfRemovalContractTest, ObjectDestroyedFromStartIsNeverUpdated) {
    World world(testing_support::TestOptions());
    int updates = 0;
    auto& c = world.CreateObject("FromStart").AddComponent<RemovesItsObject>();
    c.inStart = true;
    c.updates = &updates;
    world.StepFrames(3);
    EXPECT_EQ(updates, 0);
}

TEST(SelfRemovalContractTest, ObjectDestroyedFromALaterOnEnableIsNotUpdatedAgain) {
    World world(testing_support::TestOptions());
    int updates = 0;
    auto& c = world.CreateObject("FromEnable").AddComponent<RemovesItsObject>();
    c.updates = &updates;
    world.StepFrame(0.01f);
    ASSERT_EQ(updates, 1);
    c.SetEnabled(false);
    c.inOnEnable = true;
    c.SetEnabled(true);
    world.StepFrames(3);
    EXPECT_EQ(updates, 1);
}

// ---- re-entrant activation ---------------------------------------------------------------------

class Reactivates : public Component {
public:
    void OnDisable() override {
        if (armed) {
            armed = false;
            sceneObject().SetActive(true);
        }
    }
    bool armed = true;
};
class Plain : public Component {
public:
    bool enabledNow = false;
    void OnEnable() override { enabledNow = true; }
    void OnDisable() override { enabledNow = false; }
};

TEST(ActivationContractTest, ObjectReactivatedFromOnDisableHasEveryComponentEnabled) {
    World world(testing_support::TestOptions());
    SceneObject& o = world.CreateObject("Flip");
    o.AddComponent<Reactivates>();
    auto& plain = o.AddComponent<Plain>();
    o.SetActive(false);
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_TRUE(plain.enabledNow) << "an active object's enabled component ends with OnEnable, not OnDisable";
}

// ---- a component of a destroyed object ---------------------------------------------------------

class Host : public Component {};

// Destroying an object makes its components read as missing at once; they must not look
// active, nor run a routine's first step, for the rest of the frame.
TEST(MissingReferenceContractTest, ComponentOfADestroyedObjectIsNotActiveAndRunsNoRoutine) {
    World world(testing_support::TestOptions());
    SceneObject& o = world.CreateObject("Gone");
    Host& host = o.AddComponent<Host>();
    world.Destroy(o);
    EXPECT_FALSE(host.isActiveAndEnabled());
    bool ran = false;
    auto routine = [](bool& r) -> Routine {
        r = true;
        co_return;
    };
    host.StartRoutine(routine(ran));
    EXPECT_FALSE(ran);
}

// ---- the current world ------------------------------------------------------------------------

// Worlds are not always destroyed in the reverse order of their creation (a fixture that
// rebuilds its world while a helper world lives); the current world must never be a
// destroyed one.
TEST(CurrentWorldContractTest, DestroyingWorldsOutOfOrderLeavesNoDanglingCurrent) {
    ASSERT_EQ(World::Current(), nullptr);
    auto older = std::make_unique<World>(testing_support::TestOptions());
    auto newer = std::make_unique<World>(testing_support::TestOptions());
    older.reset();
    EXPECT_EQ(World::Current(), newer.get());
    newer.reset();
    EXPECT_EQ(World::Current(), nullptr);
}

// ---- tween callbacks -------------------------------------------------------------------------

// A delayed call that clears every tween (a scene change started from a tween callback) while
// the engine is stepping its list: later tweens of that pass are simply gone.
TEST(TweenContractTest, KillAllFromATweenCallbackDuringTheStep) {
    World world(testing_support::TestOptions());
    int later = 0;
    tweens::DelayedCall(world, 0.01f, [&world] { TweenEngine::Of(world).KillAll(false); });
    for (int i = 0; i < 8; ++i) tweens::DelayedCall(world, 0.01f, [&later] { ++later; });
    world.StepFrame(0.02f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(TweenEngine::Of(world).activeCount(), 0u);
}

}  // namespace contract_test
