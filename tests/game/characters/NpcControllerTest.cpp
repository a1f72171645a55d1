#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBaker.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"
#include "game/characters/CharacterCameraRig.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerView.h"
#include "game/characters/RagdollCharacterView.h"
#include "game/match/RoutePoint.h"
#include "game/match/Stage.h"
#include "support/LoadErrorOf.h"
#include "support/TestWorld.h"
#include "tests/game/characters/CharacterFixture.h"

using namespace engine;
using game::CharacterControllerBase;
using game::CharacterView;
using game::NpcController;
using game::RoutePoint;

namespace {

// The character prefab with a rival's controller in place of the plain one and a navigation
// agent on its body; `edit` may change the controller's entry before it is read.
std::string RivalPrefabText(const std::function<void(Json&)>& edit = {}) {
    std::ifstream in(testing_support::AssetsDir() / "prefabs/Character.json");
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str());
    Json& controller = j["object"]["components"][0];
    controller["type"] = "NpcController";
    controller["navigationAgent"] = "Character/Body";
    j["object"]["children"][0]["components"].push_back({{"type", "NavMeshAgent"}});
    if (edit) edit(controller);
    return j.dump();
}

// Calls every character's Move once per physics step, as the match controller does in play.
class NpcTestMoveStepper : public Component {
public:
    std::vector<Ref<CharacterControllerBase>> characters;
    void FixedUpdate() override {
        for (auto& c : characters)
            if (c) c->Move();
    }
};

class NpcTestCameraRig : public game::CharacterCameraRig {
public:
    std::vector<SceneObject*> beforeResult;
    void SetBeforeResultCameraTarget(SceneObject& target, bool) override { beforeResult.push_back(&target); }
    void SetLoseCameraTarget(SceneObject&) override {}
    void ShowRunCamera() override {}
};

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// A floor of 60 x 60 around the origin with its navigation mesh baked in code, a stage whose
// start points the characters are given, and the characters of one match.
class NpcControllerTest : public ::testing::Test {
protected:
    NpcControllerTest() {
        SceneObject& floor = world.CreateObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = {60, 1, 60};
        NavMeshGeometry geometry;
        geometry.AddBox(Mat4(1), {0, -0.5f, 0}, {60, 1, 60});
        NavMeshSystem::Of(world).Add(std::make_shared<NavMeshData>(NavMeshBaker::Bake(geometry)));
        stage = &world.CreateObject("Stage").AddComponent<game::Stage>();
    }

    int AddStart(const Vec3& at, float yaw, RoutePoint* route) {
        SceneObject& point = world.CreateObject("Start" + std::to_string(stage->StartPointCount()));
        point.transform().SetPosition(at);
        point.transform().SetRotation(math::Euler({0, yaw, 0}));
        stage->startPointList.push_back({&point, route});
        return stage->StartPointCount() - 1;
    }

    NpcController& SpawnRival(const Vec3& at, float yaw = 0, RoutePoint* route = nullptr) {
        if (!rivalTemplate) rivalTemplate = SceneLoader(world).ParsePrefab(RivalPrefabText(), "prefabs/Rival.json");
        auto& npc = *world.Instantiate(*rivalTemplate).GetComponent<NpcController>();
        Enlist(npc, AddStart(at, yaw, route));
        return npc;
    }

    // Any other character of the match (the player, say).
    CharacterControllerBase& SpawnCharacter(const Vec3& at, float yaw = 0) {
        auto& c = *world.Instantiate(testing_support::CharacterPrefab(world)->root()).GetComponent<CharacterControllerBase>();
        Enlist(c, AddStart(at, yaw, nullptr));
        return c;
    }

    void Enlist(CharacterControllerBase& c, int startIndex) {
        list->emplace_back(&c);
        starts.push_back(startIndex);
    }

    void InitAll() {
        for (std::size_t i = 0; i < list->size(); ++i) (*list)[i]->Init(stage, starts[i], list);
        PhysicsWorld::Of(world).SyncTransforms();
    }
    // Set up on the start points and let go, as after the prepare sequence.
    void StartMatch() {
        InitAll();
        for (auto& c : *list) c->StartGame();
    }
    // From now on every character moves once per physics step.
    void DriveMoves() {
        auto& stepper = world.CreateObject("Stepper").AddComponent<NpcTestMoveStepper>();
        for (auto& c : *list) stepper.characters.push_back(c);
    }

    RoutePoint& MakeRoute(int id, const Vec3& at) {
        SceneObject& o = world.CreateObject("Route" + std::to_string(id));
        o.SetTag("Route");
        o.transform().SetPosition(at);
        auto& trigger = o.AddComponent<BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {1, 2, 1};
        auto& route = o.AddComponent<RoutePoint>();
        route.id = id;
        return route;
    }
    static void Link(RoutePoint& from, RoutePoint& to, bool isShortcut = false) {
        from.nextRoutePointList.push_back({&to, isShortcut, {}});
    }

    static void Place(CharacterControllerBase& c, const Vec3& at) { c.Character()->transform().SetPosition(at); }
    void Sync() { PhysicsWorld::Of(world).SyncTransforms(); }
    std::uint64_t Frame() const { return world.time().frameCount(); }
    void Step(int frames = 1) { testing_support::Step(world, frames); }

    static NavMeshAgent& Agent(NpcController& npc) { return *npc.navigationAgent; }
    // The current throw's forwardRate, from the flight the body works out for it.
    static float ForwardRate(const CharacterControllerBase& c) {
        return c.Character()->GetThrowPath().duration / c.Character()->impactTime;
    }
    // The current throw's yaw from the body's facing, from where its flight lands.
    static float ThrowAngle(const CharacterControllerBase& c) {
        const CharacterView& body = *c.Character();
        return math::SignedAngle(Flat(body.transform().forward()), Flat(body.GetThrowPath().landing - body.Position()), math::kUp);
    }
    // The rival has thrown at `target` (its throw wait then begins) and then waited it out,
    // with the wait shortened; the target is remembered for a chase.
    void SpotAndWait(NpcController& npc, CharacterControllerBase& target) {
        npc.attackInterval = 0.05f;
        Place(target, npc.Position() + Vec3(0, 0, 6));
        Sync();
        npc.Move();
        ASSERT_TRUE(npc.IsAttack());
        for (int i = 0; i < 10 && npc.IsAttack(); ++i) Step();
        ASSERT_FALSE(npc.IsAttack());
        ASSERT_EQ(npc.TargetCharacter(), target.Character());
    }

    World world{testing_support::TestOptions()};
    std::unique_ptr<SceneObject> rivalTemplate;
    game::Stage* stage = nullptr;
    std::shared_ptr<CharacterControllerBase::CharacterList> list = std::make_shared<CharacterControllerBase::CharacterList>();
    std::vector<int> starts;
};

// ---- looking out ----------------------------------------------------------------------------

struct SightCase {
    const char* name;
    Vec3 target;  // from the rival, which faces +z
    bool caught;
};

class NpcLookOutTest : public NpcControllerTest, public ::testing::WithParamInterface<SightCase> {};

// The ray runs along the rival's facing from 2 to 8 units ahead, at the height of a body; a
// body whose side it meets there draws a throw whose forwardRate is the distance to that
// body's collider plus 2.
TEST_P(NpcLookOutTest, ACharacterOnTheLineWithinRangeDrawsAThrow) {
    const SightCase c = GetParam();
    auto& npc = SpawnRival({0, 0, 0});
    auto& target = SpawnCharacter(c.target);
    StartMatch();
    npc.Move();
    EXPECT_EQ(npc.IsAttack(), c.caught);
    EXPECT_EQ(Agent(npc).isStopped(), c.caught);
    EXPECT_EQ(npc.Character()->IsAttacking(), c.caught);
    if (c.caught) {
        EXPECT_EQ(npc.TargetCharacter(), target.Character());
        // The agent stands the body on the mesh, a little above the floor the target stands on.
        EXPECT_NEAR(ForwardRate(npc), glm::distance(npc.Position(), target.Position()) + 2, 1e-4f);
        EXPECT_NEAR(ForwardRate(npc), glm::length(c.target) + 2, 0.01f);
    } else {
        EXPECT_EQ(npc.TargetCharacter(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, NpcLookOutTest,
                         ::testing::Values(SightCase{"AtSeven", {0, 0, 7}, true}, SightCase{"AtNine", {0, 0, 9}, false},
                                           SightCase{"AtThree", {0, 0, 3}, true},
                                           SightCase{"SideWithinReachAtEightPointTwo", {0, 0, 8.2f}, true},
                                           SightCase{"BeforeTheRayStarts", {0, 0, 1.5f}, false},
                                           SightCase{"JustOffTheLine", {0.5f, 0, 7}, false},
                                           SightCase{"TouchingTheLine", {0.3f, 0, 7}, true},
                                           SightCase{"Behind", {0, 0, -5}, false}),
                         CaseName<SightCase>);

// Where a throw goes: the turn from the facing to the target, to the right positive, and as
// far as the target plus the ray's start offset.
TEST_F(NpcControllerTest, LockOnThrowsTowardsTheTargetByItsTurnFromTheFacing) {
    struct Case {
        Vec3 target;
        float angle;
    };
    const float s = std::sin(glm::radians(30.0f)), k = std::cos(glm::radians(30.0f));
    int i = 0;
    for (const Case& c : {Case{{0, 0, 5}, 0}, Case{{5 * s, 0, 5 * k}, 30}, Case{{-5 * s, 0, 5 * k}, -30},
                          Case{{4, 0, -4}, 135}, Case{{-6, 0, 0}, -90}, Case{{0, 1.5f, 7}, 0}}) {
        SCOPED_TRACE(testing::Message() << "target " << c.target.x << ", " << c.target.y << ", " << c.target.z);
        const Vec3 at(12.0f * static_cast<float>(i++) - 25, 0, -20);
        auto& npc = SpawnRival(at);
        npc.Init(stage, starts.back(), list);
        npc.LockOnAttack(at + c.target);
        EXPECT_TRUE(npc.IsAttack());
        EXPECT_NEAR(ThrowAngle(npc), c.angle, 0.01f);
        EXPECT_NEAR(ForwardRate(npc), glm::length(c.target) + 2, 1e-4f);
    }
}

TEST_F(NpcControllerTest, DirectionAngleIsSignedOnTheGroundFromTheFacing) {
    struct Case {
        Vec3 at;
        float angle;
    };
    auto& npc = SpawnRival({2, 0, 1}, 90);  // facing +x
    InitAll();
    SceneObject& mark = world.CreateObject("Mark");
    for (const Case& c : {Case{{7, 0, 1}, 0}, Case{{2, 0, -4}, 90}, Case{{2, 0, 6}, -90}, Case{{7, 3, 6}, -45}, Case{{-3, 0, 1}, 180}}) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y << ", " << c.at.z);
        mark.transform().SetPosition(c.at);
        EXPECT_NEAR(npc.GetDirectionAngle(mark.transform()), c.angle, 0.01f);
    }
}

// ---- the throw's wait -----------------------------------------------------------------------

// The wait is one second of real time counted from the frame of the throw: frames of 1/60 s,
// the throw in frame 2 (the first with a physics step), the wait over in frame 61. Meanwhile
// the rival stands and looks out for no one, although a character stands on its line again;
// then it takes up its run motion and looks out at the next step.
TEST_F(NpcControllerTest, StandsWithoutLookingOutForASecondAfterAThrowThenRunsOn) {
    auto& far = MakeRoute(1, {0, 1, 25});
    auto& npc = SpawnRival({0, 0, 0}, 0, &far);
    auto& target = SpawnCharacter({0, 0, 7});
    StartMatch();
    DriveMoves();
    EventTally events;

    Step();
    EXPECT_FALSE(npc.IsAttack()) << "frame 1 has no physics step";
    Step();
    ASSERT_EQ(Frame(), 2u);
    ASSERT_TRUE(npc.IsAttack());
    const Vec3 standing = npc.Position();
    bool released = false;
    while (Frame() < 60) {
        Step();
        SCOPED_TRACE(testing::Message() << "frame " << Frame());
        if (!released && !npc.Character()->CurrentAttackItem()) {
            released = true;  // the ball has left the hand: the line is clear, then taken again
            Place(target, {3, 0, 5});
        } else if (released && Frame() == 40) {
            Place(target, {0, 0, 5});
        }
        EXPECT_TRUE(npc.IsAttack());
        EXPECT_TRUE(Agent(npc).isStopped());
        EXPECT_FALSE(npc.Character()->IsPlayRunMotion());
        EXPECT_LT(glm::distance(npc.Position(), standing), 1e-3f);
        if (released) {
            EXPECT_EQ(npc.Character()->CurrentAttackItem(), nullptr) << "a second throw";
        }
    }
    ASSERT_TRUE(released);
    EXPECT_EQ(events.Count(CharacterView::kEventBallThrown), 1);

    Step();  // frame 61
    EXPECT_FALSE(npc.IsAttack());
    EXPECT_FALSE(Agent(npc).isStopped());
    EXPECT_TRUE(npc.Character()->IsPlayRunMotion());
    Step();  // frame 62: the look-out finds the character on the line again
    EXPECT_TRUE(npc.IsAttack());
    EXPECT_NEAR(ForwardRate(npc), 5 + 2, 1e-3f);
}

// The whole throw. A rival's forwardRate is a distance, so a rival's body measures its throws
// in world units (forwardPower 1) and flies them quickly (impactTime 0.1: 0.9 s for 9 units):
// the ball lands 2 units beyond the character it was thrown at and meets it on the way.
TEST_F(NpcControllerTest, ACharacterOnTheLineIsHitByTheBall) {
    auto& far = MakeRoute(1, {0, 1, 25});
    auto& npc = SpawnRival({0, 0, 0}, 0, &far);
    npc.Character()->forwardPower = 1;
    npc.Character()->impactTime = 0.1f;
    auto& target = SpawnCharacter({0, 0, 7});
    SpawnCharacter({10, 0, -10});
    StartMatch();
    DriveMoves();
    EventTally events;
    Step(60);
    EXPECT_EQ(events.Count(CharacterView::kEventBallThrown), 1);
    EXPECT_EQ(events.Count(CharacterView::kEventHit), 1);
    EXPECT_TRUE(target.IsFailed());
    EXPECT_TRUE(target.Character()->IsFailed());
}

TEST_F(NpcControllerTest, KnockedOutDuringItsWaitItStaysStopped) {
    auto& far = MakeRoute(1, {0, 1, 25});
    auto& npc = SpawnRival({0, 0, 0}, 0, &far);
    SpawnCharacter({0, 0, 7});
    SpawnCharacter({10, 0, 0});
    StartMatch();
    DriveMoves();
    Step(2);
    ASSERT_TRUE(npc.IsAttack());
    Step(8);
    npc.Character()->HitAttackItem({0, 0, -1});  // one life: out
    ASSERT_TRUE(npc.IsFailed());
    const Vec3 at = npc.Position();
    Step(90);  // well past the end of the wait
    EXPECT_TRUE(npc.Character()->IsFailed());
    EXPECT_TRUE(npc.IsAttack());
    EXPECT_TRUE(Agent(npc).isStopped());
    EXPECT_FALSE(Agent(npc).enabled());
    EXPECT_FALSE(npc.Character()->IsPlayRunMotion());
    EXPECT_LT(glm::distance(Flat(npc.Position()), Flat(at)), 1e-3f);
}

// A rival knocked out during its wait begins the next attempt looking out; the end of the old
// wait, which falls inside the new one, leaves the new throw's wait alone.
TEST_F(NpcControllerTest, ANewAttemptLooksOutAgainAndTheOldWaitDoesNotEndTheNewOne) {
    auto& far = MakeRoute(1, {0, 1, 25});
    auto& npc = SpawnRival({0, 0, 0}, 0, &far);
    auto& target = SpawnCharacter({0, 0, 7});
    SpawnCharacter({10, 0, 0});
    StartMatch();
    DriveMoves();
    Step(2);
    ASSERT_TRUE(npc.IsAttack());  // frame 2: the old wait would end in frame 61
    npc.Character()->HitAttackItem({0, 0, -1});
    Step(18);

    StartMatch();  // frame 20: the retry
    EXPECT_FALSE(npc.IsAttack());
    EXPECT_EQ(npc.TargetCharacter(), nullptr);
    EXPECT_FALSE(npc.Character()->IsFailed());
    Place(target, {0, 0, 7});
    std::uint64_t thrown = 0;
    while (!thrown && Frame() < 40) {
        Step();
        if (npc.IsAttack()) thrown = Frame();
    }
    ASSERT_NE(thrown, 0u) << "no look-out in the new attempt";
    Place(target, {20, 0, 20});
    while (Frame() < thrown + 58) {
        Step();
        ASSERT_TRUE(npc.IsAttack()) << "frame " << Frame();
    }
    EXPECT_GT(Frame(), 61u);
    Step();
    EXPECT_FALSE(npc.IsAttack()) << "frame " << Frame();
}

// ---- chasing --------------------------------------------------------------------------------

struct ChaseCase {
    const char* name;
    float distance;  // to the right of the rival, off its line
    float speed;     // -1: forgotten
};

class NpcChaseTest : public NpcControllerTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(NpcChaseTest, ASpottedCharacterIsChasedWhileItIsWithinRange) {
    const ChaseCase c = GetParam();
    auto& far = MakeRoute(1, {0, 1, 25});
    auto& npc = SpawnRival({0, 0, 0}, 0, &far);
    npc.moveSpeed = 4;
    auto& target = SpawnCharacter({10, 0, 0});
    StartMatch();
    SpotAndWait(npc, target);
    Place(target, npc.Position() + Vec3(0, 0, -5));  // behind it, off the line: chased
    Sync();
    npc.Move();
    ASSERT_EQ(Agent(npc).destination(), target.Position());
    const Vec3 before = Agent(npc).destination();
    Place(target, npc.Position() + Vec3(c.distance, 0, 0));
    Sync();
    npc.Move();
    if (c.speed < 0) {
        EXPECT_EQ(npc.TargetCharacter(), nullptr);
        EXPECT_EQ(Agent(npc).destination(), before) << "the step ends without a new destination";
        npc.Move();
        EXPECT_EQ(Agent(npc).destination(), far.transform().position());
        EXPECT_FLOAT_EQ(Agent(npc).speed, 4);
    } else {
        EXPECT_EQ(npc.TargetCharacter(), target.Character());
        EXPECT_EQ(Agent(npc).destination(), target.Position());
        EXPECT_FLOAT_EQ(Agent(npc).speed, c.speed);
        EXPECT_FALSE(npc.IsAttack());
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, NpcChaseTest,
                         ::testing::Values(ChaseCase{"Near", 2.5f, 0.4f}, ChaseCase{"JustUnderThree", 2.99f, 0.4f},
                                           ChaseCase{"AtThree", 3, 4}, ChaseCase{"Mid", 5, 4}, ChaseCase{"AtTheRange", 8, 4},
                                           ChaseCase{"OutOfRange", 8.5f, -1}),
                         CaseName<ChaseCase>);

// A chased character that is knocked out is let go at the next step, without a step towards
// it; one whose object is destroyed reads as gone, and the rival runs its route at once.
TEST_F(NpcControllerTest, AChasedCharacterThatIsOutOrGoneIsForgotten) {
    auto& far = MakeRoute(1, {0, 1, 25});
    auto& npc = SpawnRival({0, 0, 0}, 0, &far);
    auto& knocked = SpawnCharacter({10, 0, 0});
    auto& gone = SpawnCharacter({-10, 0, 0});
    SpawnCharacter({10, 0, 10});
    StartMatch();

    SpotAndWait(npc, knocked);
    Place(knocked, npc.Position() + Vec3(4, 0, 0));
    Sync();
    npc.Move();
    ASSERT_EQ(Agent(npc).destination(), knocked.Position());
    const Vec3 chased = Agent(npc).destination();
    knocked.Death();
    ASSERT_TRUE(knocked.Character()->IsFailed());
    npc.Move();
    EXPECT_EQ(npc.TargetCharacter(), nullptr);
    EXPECT_EQ(Agent(npc).destination(), chased);
    npc.Move();
    EXPECT_EQ(Agent(npc).destination(), far.transform().position());

    SpotAndWait(npc, gone);
    Place(gone, npc.Position() + Vec3(-4, 0, 0));
    Sync();
    npc.Move();
    ASSERT_EQ(Agent(npc).destination(), gone.Position());
    world.Destroy(gone.sceneObject());
    npc.Move();
    EXPECT_EQ(npc.TargetCharacter(), nullptr);
    EXPECT_EQ(Agent(npc).destination(), far.transform().position());
    Step(5);  // and the frames go on without it
    EXPECT_EQ(npc.TargetCharacter(), nullptr);
}

// ---- routes ---------------------------------------------------------------------------------

// Each of three next points is drawn about a third of the time, shortcut or not.
TEST_F(NpcControllerTest, ABranchSendsTheRivalToEachNextPointAboutEquallyOften) {
    RoutePoint& hub = MakeRoute(0, {0, 1, 10});
    RoutePoint* spokes[] = {&MakeRoute(1, {-5, 1, 15}), &MakeRoute(2, {0, 1, 15}), &MakeRoute(3, {5, 1, 15})};
    Link(hub, *spokes[0]);
    Link(hub, *spokes[1], true);
    Link(hub, *spokes[2]);
    for (RoutePoint* spoke : spokes) Link(*spoke, hub);
    auto& npc = SpawnRival({0, 0, 0}, 0, &hub);
    InitAll();

    constexpr int kDraws = 3000;
    int counts[3] = {};
    for (int i = 0; i < kDraws; ++i) {
        npc.HitRoutePointEvent(&hub);
        RoutePoint* chosen = npc.TargetRoute();
        ASSERT_NE(chosen, nullptr);
        ASSERT_NE(chosen, &hub);
        ++counts[chosen->ID() - 1];
        npc.HitRoutePointEvent(chosen);  // and back to the hub
        ASSERT_EQ(npc.TargetRoute(), &hub);
    }
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "next point " << k);
        EXPECT_NEAR(counts[k], kDraws / 3, kDraws / 30);  // within 10 %
    }
}

// Only the point the rival heads for moves it on, recognised by its ID.
TEST_F(NpcControllerTest, RoutePointsOtherThanTheOneItHeadsForAreIgnored) {
    RoutePoint& a = MakeRoute(1, {0, 1, 10});
    RoutePoint& b = MakeRoute(2, {0, 1, 20});
    RoutePoint& c = MakeRoute(3, {0, 1, 30});
    RoutePoint& twinOfA = MakeRoute(1, {9, 1, 10});  // another object with a's ID
    Link(a, b);
    Link(b, c);
    Link(twinOfA, c);
    auto& npc = SpawnRival({0, 0, 0}, 0, &a);
    InitAll();
    ASSERT_EQ(npc.TargetRoute(), &a);
    struct Case {
        RoutePoint* passed;
        RoutePoint* target;
    };
    for (const Case& k : {Case{&b, &a}, Case{nullptr, &a}, Case{&c, &a}, Case{&a, &b}, Case{&a, &b}, Case{&b, &c}}) {
        SCOPED_TRACE(testing::Message() << "through " << (k.passed ? k.passed->ID() : -1));
        npc.HitRoutePointEvent(k.passed);
        EXPECT_EQ(npc.TargetRoute(), k.target);
    }
    // Another point that bears the ID of the one it heads for counts as that point.
    npc.Init(stage, starts.back(), list);
    npc.HitRoutePointEvent(&twinOfA);
    EXPECT_EQ(npc.TargetRoute(), &c);
}

// Run on the real triggers: through the first point the rival turns to the next; at a point
// with nothing after it (the goal's) it says so once, stands, and keeps watching.
TEST_F(NpcControllerTest, RunsItsRouteAndStandsWhereTheRouteEnds) {
    RoutePoint& first = MakeRoute(1, {0, 1, 5});
    RoutePoint& last = MakeRoute(2, {4, 1, 9});
    Link(first, last);
    auto& npc = SpawnRival({0, 0, 0}, 0, &first);
    auto& other = SpawnCharacter({-20, 0, -20});
    StartMatch();
    DriveMoves();
    LogCapture log;

    int frame = 0;
    for (; frame < 600 && npc.TargetRoute() == &first; ++frame) Step();
    ASSERT_EQ(npc.TargetRoute(), &last) << "never reached the first point";
    for (; frame < 600 && npc.TargetRoute(); ++frame) Step();
    ASSERT_EQ(npc.TargetRoute(), nullptr) << "never reached the last point";
    EXPECT_EQ(log.Count(LogLevel::Info), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Update null"));

    Step(120);
    const Vec3 at = npc.Position();
    EXPECT_LT(glm::distance(Flat(at), Flat(last.transform().position())), 1.0f);
    EXPECT_LT(glm::length(Agent(npc).velocity()), 1e-3f);
    Step(60);
    EXPECT_LT(glm::distance(npc.Position(), at), 1e-3f);
    EXPECT_EQ(log.Count(LogLevel::Info), 1) << "said once, not at every step";
    EXPECT_FALSE(npc.IsFailed());

    // Standing there it still throws at whoever comes into its line.
    Place(other, npc.Position() + Agent(npc).forward() * 5.0f);
    Step(2);
    EXPECT_TRUE(npc.IsAttack());
}

// ---- set-up and start -----------------------------------------------------------------------

TEST_F(NpcControllerTest, InitPlacesTheAgentOnTheStartAndStartLetsItRun) {
    RoutePoint& first = MakeRoute(1, {0, 1, 10});
    auto& npc = SpawnRival({3, 0, 4}, 90, &first);
    InitAll();
    EXPECT_EQ(npc.TargetRoute(), &first);
    EXPECT_FALSE(Agent(npc).enabled());
    EXPECT_TRUE(Agent(npc).isStopped());
    EXPECT_LT(glm::distance(Flat(npc.Position()), Vec3(3, 0, 4)), 1e-4f);
    EXPECT_FALSE(npc.CanMove());
    EXPECT_FALSE(npc.Character()->IsPlayRunMotion());

    npc.StartGame();
    EXPECT_TRUE(Agent(npc).enabled());
    EXPECT_TRUE(Agent(npc).isOnNavMesh());
    EXPECT_FALSE(Agent(npc).isStopped());
    EXPECT_TRUE(npc.CanMove());
    EXPECT_TRUE(npc.Character()->IsPlayRunMotion());
}

TEST_F(NpcControllerTest, AStartPointThatIsNotThereLeavesTheRivalWithoutARoute) {
    RoutePoint& first = MakeRoute(1, {0, 1, 10});
    auto& npc = SpawnRival({0, 0, 0}, 0, &first);
    LogCapture log;
    npc.Init(stage, 5, list);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);  // the base names the stage and the index
    EXPECT_EQ(npc.TargetRoute(), nullptr);
    npc.StartGame();
    npc.Move();
    Step(5);
    EXPECT_FALSE(npc.IsFailed());
}

// ---- knock-out ------------------------------------------------------------------------------

// The fall comes one frame after the knock-out; the rig is told at once, and once. It is the
// last knock-out when fewer than two others still stand: then it is thrown twice as hard.
TEST_F(NpcControllerTest, KnockOutFallsOneFrameLaterAndIsLastWhenFewerThanTwoOthersStand) {
    for (const int othersStanding : {2, 1}) {
        SCOPED_TRACE(testing::Message() << othersStanding << " others standing");
        World w(testing_support::TestOptions());
        const auto rivalPrefab = SceneLoader(w).ParsePrefab(RivalPrefabText(), "prefabs/Rival.json");
        auto characters = std::make_shared<CharacterControllerBase::CharacterList>();
        auto& npc = *w.Instantiate(*rivalPrefab).GetComponent<NpcController>();
        characters->emplace_back(&npc);
        for (int i = 0; i < 3; ++i)
            characters->emplace_back(w.Instantiate(testing_support::CharacterPrefab(w)->root()).GetComponent<CharacterControllerBase>());
        auto& rig = w.CreateObject("Rig").AddComponent<NpcTestCameraRig>();
        npc.cameraController = &rig;
        for (auto& c : *characters) c->Init(nullptr, 0, characters);
        for (auto& c : *characters) c->StartGame();
        (*characters)[3]->Death();  // out before this one, with one or two others left
        if (othersStanding == 1) (*characters)[2]->Death();

        npc.Character()->HitAttackItem(npc.Position());  // knock-back straight up (0, 6, 0); one life
        npc.Death();  // a second call before the fall changes nothing
        EXPECT_TRUE(npc.IsFailed());
        EXPECT_FALSE(npc.CanMove());
        EXPECT_FALSE(npc.navigationAgent->enabled());
        ASSERT_EQ(rig.beforeResult.size(), 1u);
        EXPECT_EQ(rig.beforeResult[0], npc.Character()->Ragdoll()->LoseCameraPoint());
        EXPECT_FALSE(npc.Character()->IsFailed()) << "the fall waits a frame";
        testing_support::Step(w);
        ASSERT_TRUE(npc.Character()->IsFailed());
        EXPECT_EQ(rig.beforeResult.size(), 1u);
        const float k = othersStanding == 1 ? 2.0f : 1.0f;
        ASSERT_FALSE(npc.Character()->RagdollBodies().empty());
        for (const auto& body : npc.Character()->RagdollBodies()) {
            const float factor = body->velocity().y / 6;  // drawn from k to 2k
            EXPECT_GE(factor, k - 1e-3f);
            EXPECT_LE(factor, 2 * k + 1e-3f);
        }
    }
}

TEST_F(NpcControllerTest, AFallStillAFrameAwayIsCalledOffByANewAttempt) {
    auto& npc = SpawnRival({0, 0, 0});
    SpawnCharacter({10, 0, 0});
    StartMatch();
    npc.Character()->HitAttackItem({0, 0, -1});
    ASSERT_TRUE(npc.IsFailed());
    StartMatch();  // the retry, before the next frame
    Step(3);
    EXPECT_FALSE(npc.Character()->IsFailed());
    EXPECT_FALSE(npc.IsFailed());
    EXPECT_TRUE(Agent(npc).enabled());
}

// ---- what the ray may meet ------------------------------------------------------------------

// Something on the characters' layer that is no character still draws the throw, but there
// is no one to chase; a collider set deeper inside a body belongs to that body.
TEST_F(NpcControllerTest, WhatTheRayMeetsIsTheCharacterItBelongsTo) {
    for (const bool inBody : {false, true}) {
        SCOPED_TRACE(inBody ? "a collider deep in a body" : "a collider of no character");
        World w(testing_support::TestOptions());
        const int characterLayer = *w.project().LayerIndex("Character");
        auto& npc = *w.Instantiate(*SceneLoader(w).ParsePrefab(RivalPrefabText(), "prefabs/Rival.json")).GetComponent<NpcController>();
        auto& other = *w.Instantiate(testing_support::CharacterPrefab(w)->root()).GetComponent<CharacterControllerBase>();
        npc.Init(nullptr, 0, nullptr);
        other.Init(nullptr, 0, nullptr);
        other.Character()->transform().SetPosition({0, -20, 0});  // its own collider out of the way
        SceneObject& post = w.CreateObject("Post", inBody ? &other.Character()->animator->sceneObject() : nullptr);
        post.transform().SetPosition({0, 0, 5});
        post.SetLayer(characterLayer);
        post.AddComponent<BoxCollider>().size = {1, 3, 1};
        PhysicsWorld::Of(w).SyncTransforms();
        npc.Move();
        EXPECT_TRUE(npc.IsAttack());
        EXPECT_EQ(npc.TargetCharacter(), inBody ? other.Character() : nullptr);
        EXPECT_NEAR(ForwardRate(npc), 5 + 2, 1e-3f);
    }
}

// A ray that starts inside the rival's own body (no start offset) or behind it (a negative
// one) looks past it, at whoever stands beyond.
TEST_F(NpcControllerTest, TheRayNeverFindsTheRivalItself) {
    for (const float offset : {0.0f, -1.0f}) {
        SCOPED_TRACE(testing::Message() << "start offset " << offset);
        World w(testing_support::TestOptions());
        auto& npc = *w.Instantiate(*SceneLoader(w).ParsePrefab(RivalPrefabText(), "prefabs/Rival.json")).GetComponent<NpcController>();
        auto& other = *w.Instantiate(testing_support::CharacterPrefab(w)->root()).GetComponent<CharacterControllerBase>();
        npc.raycastStartOffset = offset;
        npc.Init(nullptr, 0, nullptr);
        other.Init(nullptr, 0, nullptr);
        other.Character()->transform().SetPosition({0, 0, 20});
        PhysicsWorld::Of(w).SyncTransforms();
        npc.Move();
        EXPECT_FALSE(npc.IsAttack());
        EXPECT_FALSE(npc.Character()->IsAttacking());
        other.Character()->transform().SetPosition({0, 0, 5});
        PhysicsWorld::Of(w).SyncTransforms();
        npc.Move();
        EXPECT_TRUE(npc.IsAttack());
        EXPECT_EQ(npc.TargetCharacter(), other.Character());
        EXPECT_NEAR(ForwardRate(npc), 5 + offset, 1e-3f);
    }
}

// ---- scene data -----------------------------------------------------------------------------

TEST_F(NpcControllerTest, SceneDataSetsItsFieldsAndARivalWithoutAnAgentDoesNotLoad) {
    const auto prefab = SceneLoader(world).ParsePrefab(RivalPrefabText([](Json& c) {
                                                           c["attackRange"] = 5;
                                                           c["attackInterval"] = 0.5;
                                                           c["raycastStartOffset"] = 1;
                                                       }),
                                                       "prefabs/Rival.json");
    const auto& npc = *prefab->GetComponent<NpcController>();
    EXPECT_FLOAT_EQ(npc.attackRange, 5);
    EXPECT_FLOAT_EQ(npc.attackInterval, 0.5f);
    EXPECT_FLOAT_EQ(npc.raycastStartOffset, 1);
    EXPECT_EQ(npc.navigationAgent.Get(), npc.playerView->GetComponent<NavMeshAgent>());
    EXPECT_FLOAT_EQ(npc.moveSpeed, 5);  // the base's fields as before

    const auto error = testing_support::LoadErrorOf([&] {
        SceneLoader(world).ParsePrefab(RivalPrefabText([](Json& c) { c.erase("navigationAgent"); }), "prefabs/Rival.json");
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file(), "prefabs/Rival.json");
    EXPECT_NE(error->message().find("navigationAgent"), std::string::npos) << error->what();
}

// The look-out sees the characters' layer only; a project without it is said to lack it.
TEST_F(NpcControllerTest, TheLookOutMaskIsTheCharactersLayer) {
    auto& npc = SpawnRival({0, 0, 0});
    EXPECT_EQ(npc.AttackLayerMask(), 1 << *world.project().LayerIndex("Character"));

    WorldOptions options = testing_support::TestOptions();
    for (auto& layer : options.project.layers)
        if (layer == "Character") layer.clear();
    World w(std::move(options));
    LogCapture log;
    auto& lost = w.CreateObject("Rival").AddComponent<NpcController>();
    EXPECT_EQ(lost.AttackLayerMask(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "no layer named 'Character'"));
    lost.SetEnabled(false);
    lost.SetEnabled(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Built in code without its agent, a rival says so once and stands; it throws at no one.
TEST_F(NpcControllerTest, ARivalWithoutAnAgentSaysSoOnceAndDoesNothing) {
    auto& npc = SpawnRival({0, 0, 0});
    SpawnCharacter({0, 0, 6});
    world.Destroy(*npc.navigationAgent);
    LogCapture log;
    StartMatch();
    npc.Move();
    StartMatch();
    npc.Move();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "navigationAgent"));
    EXPECT_FALSE(npc.IsAttack());
    npc.Death();  // and falls like any other
    Step();
    EXPECT_TRUE(npc.Character()->IsFailed());
}

}  // namespace
