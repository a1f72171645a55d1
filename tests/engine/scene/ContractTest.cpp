// Engine contracts the game leans on beyond the basic life-cycle tests: execution order at
// activation, what a component sees of its hierarchy while it wakes, callbacks that change the
// tree while the world is tearing an object down, the order of one frame's phases, what a
// destroyed object still is until the frame ends, and the order of the roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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


// ---- the phases of one frame ------------------------------------------------------------------

class FramePhases : public Component {
public:
    std::function<void()> duringUpdate;
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (duringUpdate) duringUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
};
class NotesOnDestroy : public Component {
public:
    void OnDestroy() override { Note("OnDestroy"); }
};

Routine NoteEveryFrame() {
    for (;;) {
        Note("routine");
        co_await WaitFrame{};
    }
}
Routine NoteAtEveryEndOfFrame() {
    for (;;) {
        co_await WaitEndOfFrame{};
        Note("end of frame");
    }
}

using FrameOrderContractTest = ContractFixture;

// What a routine changes, the tweens already see; what the tweens change, LateUpdate sees (the
// camera follows a ball that a path tween moves). Waits for the end of the frame come after it
// all, and what was destroyed during the frame goes last.
TEST_F(FrameOrderContractTest, FixedThenUpdateThenRoutinesThenTweensThenLateUpdate) {
    World world(testing_support::TestOptions());
    SceneObject& doomed = world.CreateObject("Doomed");
    doomed.AddComponent<NotesOnDestroy>();
    auto& phases = world.CreateObject("Phases").AddComponent<FramePhases>();
    phases.StartRoutine(NoteEveryFrame());
    phases.StartRoutine(NoteAtEveryEndOfFrame());
    tweens::To(world, [] { return 0.0f; }, [](const float&) {}, 1.0f, 10.0f)->OnUpdate([] { Note("tween"); });
    world.StepFrame(0.02f);
    log.clear();
    phases.duringUpdate = [&] { world.Destroy(doomed); };
    world.StepFrame(0.02f);  // exactly one fixed step
    EXPECT_EQ(log, (std::vector<std::string>{"FixedUpdate", "Update", "routine", "tween", "LateUpdate", "end of frame",
                                             "OnDestroy"}));
}

// ---- a destroyed object until the end of the frame ---------------------------------------------

// Notes what its object looks like when it goes; the notes outlive the object.
struct Goodbye {
    int lateUpdates = 0;
    bool destroyed = false;
    Vec3 position{0};
    bool hadParent = false;
};
class PoseAtDestroy : public Component {
public:
    Goodbye* notes = nullptr;
    void LateUpdate() override { ++notes->lateUpdates; }
    void OnDestroy() override {
        notes->destroyed = true;
        notes->position = transform().position();
        notes->hadParent = transform().parent() != nullptr;
    }
};

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};
Pose PoseOf(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }
void ExpectSamePose(const Pose& a, const Pose& b, const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a.position[i], b.position[i], 1e-4f) << what << " position " << i;
        EXPECT_NEAR(a.scale[i], b.scale[i], 1e-4f) << what << " scale " << i;
    }
    EXPECT_NEAR(std::abs(glm::dot(a.rotation, b.rotation)), 1.0f, 1e-5f) << what << " rotation";
}

// Destroying an object during the frame cuts it from its parent at once (parent() reads null
// and the parent no longer lists it) but leaves it where it was: its world pose, and that of its
// children, which stay under it, reads as before, and no longer follows the former parent. Its
// components get no LateUpdate; OnDestroy at the end of the frame still sees that pose.
TEST(DestroyedObjectContractTest, LeavesItsParentAtOnceButKeepsItsWorldPoseUntilTheFrameEnds) {
    struct Case {
        const char* destroyed;  // in Holder / Hand / Ball
        const char* formerParent;
    };
    for (const Case c : {Case{"Ball", "Hand"}, Case{"Hand", "Holder"}, Case{"Holder", nullptr}}) {
        SCOPED_TRACE(c.destroyed);
        Goodbye notes[3];  // before the world: the objects left at its end still write into them
        World world(testing_support::TestOptions());
        SceneObject& holder = world.CreateObject("Holder");
        holder.transform().SetPositionAndRotation({10, 0, 0}, math::Euler({0, 90, 0}));
        holder.transform().SetLocalScale(Vec3(2));
        SceneObject& hand = world.CreateObject("Hand", &holder);
        hand.transform().SetLocalPosition({0, 1, 1});
        hand.transform().SetLocalEulerAngles({30, 0, 0});
        hand.transform().SetLocalScale(Vec3(0.5f));
        SceneObject& ball = world.CreateObject("Ball", &hand);
        ball.transform().SetLocalPosition({1, 0, 0});
        SceneObject* objects[] = {&holder, &hand, &ball};
        for (int i = 0; i < 3; ++i) objects[i]->AddComponent<PoseAtDestroy>().notes = &notes[i];
        auto& driver = world.CreateObject("Driver").AddComponent<FramePhases>();
        world.StepFrame(0.01f);

        SceneObject& target = *world.Find(c.destroyed);
        SceneObject* former = c.formerParent ? world.Find(c.formerParent) : nullptr;
        std::vector<SceneObject*> subtree;  // the target and what is under it
        std::vector<const Goodbye*> subtreeNotes;
        for (int i = 0; i < 3; ++i)
            if (objects[i]->transform().IsChildOf(target.transform())) {
                subtree.push_back(objects[i]);
                subtreeNotes.push_back(&notes[i]);
            }
        std::vector<std::string> names;
        for (SceneObject* o : subtree) names.push_back(o->name());
        std::vector<Pose> before;
        for (SceneObject* o : subtree) before.push_back(PoseOf(o->transform()));
        std::vector<Transform*> parentsBelow;
        for (SceneObject* o : subtree) parentsBelow.push_back(o->transform().parent());

        bool done = false;
        driver.duringUpdate = [&] {
            if (std::exchange(done, true)) return;
            world.Destroy(target);
            EXPECT_EQ(target.transform().parent(), nullptr);
            if (former) {
                EXPECT_EQ(former->transform().childCount(), 0u);
            }
            EXPECT_EQ(world.Find(c.destroyed), nullptr);
            for (std::size_t i = 0; i < subtree.size(); ++i) {
                ExpectSamePose(PoseOf(subtree[i]->transform()), before[i], subtree[i]->name() + " just after Destroy");
                if (subtree[i] != &target) {
                    EXPECT_EQ(subtree[i]->transform().parent(), parentsBelow[i]);
                }
            }
            // The former parent moves on; the destroyed object does not go with it.
            if (former) former->transform().Translate({0, 5, 0}, Space::World);
            for (std::size_t i = 0; i < subtree.size(); ++i)
                ExpectSamePose(PoseOf(subtree[i]->transform()), before[i], subtree[i]->name() + " after its former parent moved");
        };
        world.StepFrame(0.01f);  // the subtree is freed at its end
        for (std::size_t i = 0; i < subtreeNotes.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const Goodbye& seen = *subtreeNotes[i];
            EXPECT_EQ(seen.lateUpdates, 1) << "updated in the frame before only";
            EXPECT_TRUE(seen.destroyed);
            EXPECT_EQ(seen.hadParent, i != 0);
            ExpectSamePose({seen.position, before[i].rotation, before[i].scale}, before[i], "in OnDestroy");
        }
    }
}

// ---- the order of the roots --------------------------------------------------------------------

// Roots keep their order when others leave, from anywhere and in any order: the tree printout,
// Find (first in tree order) and sibling indices all read it.
TEST(RootOrderContractTest, RootsKeepTheirOrderWhenOthersLeave) {
    const std::vector<std::vector<int>> removals = {{1, 3}, {3, 1}, {0, 4}, {4, 0}, {2}, {4, 3, 2, 1}, {0, 1, 2, 3}};
    for (const auto& removal : removals) {
        SCOPED_TRACE(testing::Message() << "destroying " << ::testing::PrintToString(removal));
        World world(testing_support::TestOptions());
        std::vector<SceneObject*> roots;
        for (int i = 0; i < 5; ++i) {
            roots.push_back(&world.CreateObject("R" + std::to_string(i)));
            world.CreateObject("Twin", roots.back());
        }
        std::vector<SceneObject*> expected = roots;
        for (int i : removal) {
            world.Destroy(*roots[static_cast<std::size_t>(i)]);
            std::erase(expected, roots[static_cast<std::size_t>(i)]);
        }
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            std::vector<SceneObject*> actual;
            for (const auto& r : world.roots()) actual.push_back(r.get());
            EXPECT_EQ(actual, expected);
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(expected[i]->transform().GetSiblingIndex(), static_cast<int>(i));
            ASSERT_NE(world.Find("Twin"), nullptr);
            EXPECT_EQ(&world.Find("Twin")->transform().parent()->sceneObject(), expected.front());
        };
        check("at once");
        world.StepFrame(0.01f);
        check("after the frame");
        // Moving roots about and adding one still leaves a plain order.
        expected.back()->transform().SetAsFirstSibling();
        std::rotate(expected.rbegin(), expected.rbegin() + 1, expected.rend());
        check("last moved first");
        if (expected.size() > 1) {
            expected.front()->transform().SetSiblingIndex(1);
            std::swap(expected[0], expected[1]);
            check("first moved second");
        }
        expected.push_back(&world.CreateObject("New"));
        SceneObject& child = world.CreateObject("Child", expected.front());
        child.transform().SetParent(nullptr);
        expected.push_back(&child);
        check("added at the end");
    }
}

}  // namespace contract_test

// ---- copies made one after another -----------------------------------------------------------

class PointsAtChild : public Component {
public:
    Ref<SceneObject> target;
    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("target", &PointsAtChild::target);
    }
};

TEST(HierarchyContractTest, EveryCopyPointsIntoItselfNotIntoTheCopyBefore) {
    // The copy map is kept from one copy to the next: each copy must start with it empty.
    World world(testing_support::TestOptions());
    auto templ = std::make_unique<SceneObject>("Template");
    SceneObject& child = templ->AddDetachedChild(std::make_unique<SceneObject>("Child"));
    templ->AddComponent<PointsAtChild>().target = &child;
    auto other = std::make_unique<SceneObject>("Other");
    SceneObject& otherChild = other->AddDetachedChild(std::make_unique<SceneObject>("OtherChild"));
    other->AddComponent<PointsAtChild>().target = &otherChild;
    std::vector<SceneObject*> copies;
    for (const SceneObject* t : {templ.get(), templ.get(), other.get(), templ.get()}) copies.push_back(&world.Instantiate(*t));
    for (SceneObject* copy : copies) {
        SCOPED_TRACE(copy->name());
        ASSERT_EQ(copy->childCount(), 1u);
        EXPECT_EQ(copy->GetComponent<PointsAtChild>()->target.Get(), &copy->child(0));
    }
    // The template's own reference is left as it was.
    EXPECT_EQ(templ->GetComponent<PointsAtChild>()->target.Get(), &child);
}
