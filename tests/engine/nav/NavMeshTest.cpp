/*
 * Checks baking, storing and querying a navigation mesh, and walking agents over it. Nearly every
 * test uses the same small floor, whose wall forces a detour between points at x = -5. Query tests
 * add the baked data to the world's navigation system and ask it directly, while agent tests place
 * an object, step the world frame by frame and look at where it ends up. Mesh data must be added
 * before a query or an agent can find ground, and googletest builds a new fixture, and so a new
 * world, for each test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBaker.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/ProjectSettings.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A 20 x 20 floor with a wall across the middle that leaves a gap at x > 6.
std::shared_ptr<const NavMeshData> WalledFloor() {
    // Baked on the first call and shared by later ones. The data is const, so one test cannot
    // alter the floor another test uses.
    static const auto data = [] {
        NavMeshGeometry g;
        // The floor's top lies at y = 0 (centre -0.5 plus half of 1) and spans -10 to 10 in x and
        // z. The wall spans x from -10 to 6 (centre -2, half width 8) and z from -0.5 to 0.5.
        g.AddBox(Mat4(1), {0, -0.5f, 0}, {20, 1, 20});
        g.AddBox(Mat4(1), {-2, 1, 0}, {16, 2, 1});
        return std::make_shared<const NavMeshData>(NavMeshBaker::Bake(g));
    }();
    return data;
}

class NavTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    // Declared after world because members are initialised in order and this reference is taken
    // from it.
    NavMeshSystem& nav = NavMeshSystem::Of(world);
};

TEST_F(NavTest, PathGoesRoundTheWall) {
    nav.Add(WalledFloor());
    const NavMeshPath p = nav.CalculatePath({-5, 0, -5}, {-5, 0, 5});
    ASSERT_EQ(p.status, NavMeshPathStatus::Complete);
    // The start, at least one turn at the wall's end, and the goal.
    ASSERT_GE(p.corners.size(), 3u);
    EXPECT_NEAR(p.corners.back().z, 5, 0.2f);
    bool throughGap = false;
    // Both end points have x = -5, so only a turn beyond the wall can set this.
    for (const Vec3& c : p.corners) throughGap |= c.x > 6;
    EXPECT_TRUE(throughGap);
    // The straight line is 10 long. Going round the corner at x = 6 costs about 11.9 on each side
    // of the wall, so 20 tells the two apart.
    EXPECT_GT(p.Length(), 20.0f);
}

// A path asked for into the same path object each time holds only the last answer: an
// unreachable or off-mesh query after a good one leaves no corners of the one before.
TEST_F(NavTest, APathQueriedIntoAKeptPathHoldsOnlyTheLastAnswer) {
    nav.Add(WalledFloor());
    struct Case {
        Vec3 from, to;
        NavMeshPathStatus status;
    };
    const Case cases[] = {
        {{-5, 0, -5}, {-5, 0, 5}, NavMeshPathStatus::Complete},
        {{-5, 0, -5}, {-5, 0, 3e9f}, NavMeshPathStatus::Invalid},  // the end beyond the world
        {{8, 0, -5}, {8, 0, 5}, NavMeshPathStatus::Complete},
        {{0, 0, 3e9f}, {-5, 0, 5}, NavMeshPathStatus::Invalid},  // the start off the mesh
        {{-5, 0, -5}, {-5, 0, -4}, NavMeshPathStatus::Complete},
    };
    // Lives across the whole loop, so each query meets what the one before left behind; a fresh
    // result is the yardstick.
    NavMeshPath kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.z << " to " << c.to.x << "," << c.to.z);
        nav.CalculatePath(c.from, c.to, kept);
        const NavMeshPath fresh = nav.CalculatePath(c.from, c.to);
        EXPECT_EQ(kept.status, c.status);
        EXPECT_EQ(fresh.status, c.status);
        EXPECT_EQ(kept.corners, fresh.corners);
        if (c.status == NavMeshPathStatus::Invalid) {
            EXPECT_TRUE(kept.corners.empty());
        }
    }
}

// Detour counts a query box's tile cells in ints without a check: a point far beyond the
// world (or not a number) would overflow them. Such a query finds nothing; one near the floor
// still finds it.
TEST_F(NavTest, QueriesBeyondTheWorldFindNothing) {
    nav.Add(WalledFloor());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vec3& far : {Vec3(0, 0, 3e9f), Vec3(-2e33f, 0, 0), Vec3(0, nan, 0), Vec3(0, 0, 999999.5f)}) {
        SCOPED_TRACE(testing::Message() << far.x << " " << far.y << " " << far.z);
        EXPECT_FALSE(nav.SamplePosition(far, 2));
        EXPECT_FALSE(nav.Locate(far, 2));
        EXPECT_TRUE(nav.CalculatePath({-5, 0, -5}, far).corners.empty());
        EXPECT_TRUE(nav.CalculatePath(far, {-5, 0, -5}).corners.empty());
    }
    EXPECT_TRUE(nav.SamplePosition({-5, 0.5f, -5}, 2));
    // The same point was found one line earlier, so here the not-a-number distance alone makes the
    // query fail.
    EXPECT_FALSE(nav.SamplePosition({-5, 0.5f, -5}, nan));
}

TEST_F(NavTest, DataSetsAreAddedAndRemovedByHandle) {
    const NavMeshHandle a = nav.Add(WalledFloor());
    const NavMeshHandle b = nav.Add(WalledFloor());
    // Adding the same shared data twice still gives two separate handles, so removing one leaves
    // the other in place.
    EXPECT_TRUE(a && b && !(a == b));
    EXPECT_EQ(nav.dataCount(), 2);
    EXPECT_TRUE(nav.Remove(a));
    EXPECT_FALSE(nav.Remove(a));
    EXPECT_FALSE(nav.Contains(a));
    EXPECT_TRUE(nav.Contains(b));
    nav.RemoveAll();
    EXPECT_EQ(nav.dataCount(), 0);
    EXPECT_EQ(nav.CalculatePath({0, 0, -5}, {0, 0, 5}).status, NavMeshPathStatus::Invalid);
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 1));
}

TEST_F(NavTest, SerializedDataReadsBackAndDamageIsRefused) {
    const std::vector<unsigned char> bytes = WalledFloor()->Serialize();
    EXPECT_EQ(NavMeshData::Parse(bytes, "x.bin").tile(), WalledFloor()->tile());
    // Bakes from scratch instead of using the cached floor. The boxes must match those in
    // WalledFloor, or the bytes will differ.
    EXPECT_EQ(NavMeshBaker::Bake([] {
                  NavMeshGeometry g;
                  g.AddBox(Mat4(1), {0, -0.5f, 0}, {20, 1, 20});
                  g.AddBox(Mat4(1), {-2, 1, 0}, {16, 2, 1});
                  return g;
              }()).Serialize(),
              bytes);  // baking is repeatable to the byte

    auto damaged = bytes;
    // Flips a single bit in the middle, leaving the length unchanged; the next case cuts off the
    // last 7 bytes instead.
    damaged[damaged.size() / 2] ^= 0x40;
    auto truncated = bytes;
    truncated.resize(bytes.size() - 7);
    std::vector<unsigned char> text{'h', 'e', 'l', 'l', 'o'};
    for (const auto* bad : {&damaged, &truncated, &text}) {
        try {
            NavMeshData::Parse(*bad, "stage9.bin");
            // Records a failure without leaving the test, so the remaining bad inputs are still
            // tried.
            ADD_FAILURE() << "accepted bad data";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "stage9.bin");
        }
    }
}

TEST_F(NavTest, MissingDataFileIsALoadErrorNamingIt) {
    try {
        world.resources().Load<NavMeshData>("NavMeshData/stage999");
        FAIL();
    } catch (const LoadError& e) {
        // Looks for part of the name only, so a folder or extension around it does not matter.
        EXPECT_NE(e.file().find("stage999"), std::string::npos);
    }
}

TEST_F(NavTest, EmptyGeometryCannotBeBaked) { EXPECT_THROW(NavMeshBaker::Bake({}), NavMeshBakeError); }

class AgentTest : public NavTest {
protected:
    // The mesh is added and the object positioned before the component, so the agent starts out
    // with ground under it. Each call adds the floor once more.
    NavMeshAgent& MakeAgent(Vec3 at) {
        nav.Add(WalledFloor());
        SceneObject& o = world.CreateObject("Walker");
        o.transform().SetPosition(at);
        return o.AddComponent<NavMeshAgent>();
    }
    // Counts 60 steps to a second and drops any fraction: Seconds(2) runs 120 steps.
    void Seconds(float s) { testing_support::Step(world, static_cast<int>(s * 60)); }
};

TEST_F(AgentTest, WalksToTheDestinationAndFacesWhereItGoes) {
    NavMeshAgent& agent = MakeAgent({-5, 0, -5});
    ASSERT_TRUE(agent.isOnNavMesh());
    agent.speed = 5;
    ASSERT_TRUE(agent.SetDestination({-5, 0, 5}));
    // At speed 5 the agent covers at most about 10 units in this time, less than half of the way
    // round the wall, so it is still walking when its velocity is read.
    Seconds(2);
    EXPECT_GT(glm::length(agent.velocity()), 4.0f);
    // A dot product above 0.9 allows about 26 degrees between facing and movement.
    EXPECT_GT(glm::dot(agent.forward(), glm::normalize(agent.velocity())), 0.9f);
    Seconds(10);
    EXPECT_LT(glm::distance(agent.transform().position(), Vec3(-5, 0, 5)), 0.2f);
    EXPECT_LT(glm::length(agent.velocity()), 0.01f);
}

TEST_F(AgentTest, StoppedAgentKeepsItsPathAndResumes) {
    NavMeshAgent& agent = MakeAgent({8, 0, -5});
    agent.SetDestination({8, 0, 5});
    Seconds(1);
    agent.Stop();
    Seconds(2);
    // Read two seconds after stopping, so any slowing down is over before the position is
    // compared.
    const Vec3 held = agent.transform().position();
    Seconds(1);
    EXPECT_LT(glm::distance(agent.transform().position(), held), 1e-4f);
    EXPECT_TRUE(agent.hasPath());
    // No new destination is given: the path kept through the stop must carry the agent to the
    // goal.
    agent.Resume();
    Seconds(6);
    EXPECT_LT(glm::distance(agent.transform().position(), Vec3(8, 0, 5)), 0.2f);
}

TEST_F(AgentTest, StoppingDistanceAndWarp) {
    NavMeshAgent& agent = MakeAgent({8, 0, -8});
    agent.stoppingDistance = 2;
    agent.SetDestination({8, 0, 8});
    Seconds(10);
    // The goal is 16 units away in a straight line through the gap, so a remainder near 2 comes
    // from the stopping distance.
    const float left = glm::distance(agent.transform().position(), Vec3(8, 0, 8));
    EXPECT_GT(left, 1.5f);
    EXPECT_LT(left, 2.5f);
    EXPECT_TRUE(agent.Warp({-5, 0.3f, -5}));
    EXPECT_NEAR(agent.transform().position().x, -5, 0.05f);
    // The warp target is 0.3 above the floor. The tolerance of 0.15 fails if the agent stays at
    // that height instead of settling on the mesh.
    EXPECT_NEAR(agent.transform().position().y, 0, 0.15f);
    EXPECT_FALSE(agent.hasPath());
    // The floor ends at 10, so there is no mesh near this point.
    EXPECT_FALSE(agent.Warp({100, 0, 100}));
}

TEST_F(AgentTest, AnAgentStandingAboveTheMeshByItsBaseOffsetIsOnIt) {
    nav.Add(WalledFloor());
    SceneObject& o = world.CreateObject("Tall");
    // Kept inactive until baseOffset is set, so the agent first becomes active with its offset of
    // 3 matching its height above the floor.
    o.SetActive(false);
    o.transform().SetPosition({-5, 3, -5});
    auto& agent = o.AddComponent<NavMeshAgent>();
    agent.baseOffset = 3;
    o.SetActive(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.SetDestination({-5, 0, 5}));
    Seconds(12);
    // The destination was given at floor height, yet the object arrives at y = 3, since the offset
    // is kept all the way.
    EXPECT_LT(glm::distance(o.transform().position(), Vec3(-5, 3, 5)), 0.2f);
}

TEST_F(AgentTest, RemovingTheMeshLeavesTheAgentStanding) {
    NavMeshAgent& agent = MakeAgent({8, 0, -5});
    agent.SetDestination({8, 0, 5});
    Seconds(1);
    nav.RemoveAll();
    // Taken after the mesh is gone but before any further step, so the exact comparison below
    // catches even the slightest movement.
    const Vec3 held = agent.transform().position();
    Seconds(1);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.transform().position(), held);
}

}  // namespace
