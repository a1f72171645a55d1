// Static things and lone triggers sleep like Bullet's own static bodies; nothing is missed
// because of it.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Checks that contacts are still reported when one side has been at rest for a while. The fixture
// gives each test its own world with a static floor, and the helpers add balls with a body and
// trigger zones without one, both carrying a log of the trigger entries they hear. A test lets
// things settle, then strikes, moves or makes something, steps the world again and compares the
// logs of both sides. The parameterised test at the end does the same for solid contacts, using a
// collision log.
class SleepTriggerLog : public Component {
public:
    std::vector<std::string> entries;
    void OnTriggerEnter(Collider& other) override { entries.push_back(other.sceneObject().name()); }
};

class PhysicsSleepTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};

    PhysicsSleepTest() {
        SceneObject& floor = world.CreateObject("Floor");
        // Puts the floor's top at y = 0, so a ball of radius 0.5 rests with its centre at y = 0.5.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = Vec3(40, 1, 40);
    }
    SceneObject& Ball(const char* name, Vec3 at) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<SphereCollider>().radius = 0.5f;
        o.AddComponent<Rigidbody>();
        o.AddComponent<SleepTriggerLog>();
        return o;
    }
    SceneObject& Zone(Vec3 at) {
        SceneObject& o = world.CreateObject("Zone");
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = Vec3(2);
        box.isTrigger = true;
        o.AddComponent<SleepTriggerLog>();
        return o;
    }
    // Steps until the body sleeps (at most five seconds).
    void UntilAsleep(SceneObject& o) {
        for (int frame = 0; frame < 300 && !o.GetComponent<Rigidbody>()->IsSleeping(); ++frame)
            testing_support::Step(world);
        // A fatal failure returns from this helper only; the calling test goes on unless it wraps
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(o.GetComponent<Rigidbody>()->IsSleeping());
    }
    static const std::vector<std::string>& Heard(SceneObject& o) { return o.GetComponent<SleepTriggerLog>()->entries; }
};

TEST_F(PhysicsSleepTest, ABodyAtRestOnAStaticFloorFallsAsleepThereAndWakesWhenStruck) {
    SceneObject& ball = Ball("Ball", {0, 0.6f, 0});
    UntilAsleep(ball);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    // The balls touch when their centres are 1 apart, so the striker has 2 units to cover: a third
    // of a second at 6 units per second, well within the 60 frames.
    SceneObject& striker = Ball("Striker", {-3, 0.5f, 0});
    striker.GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});
    testing_support::Step(world, 60);
    EXPECT_FALSE(ball.GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_GT(ball.transform().position().x, 0.5f);
}

TEST_F(PhysicsSleepTest, ATriggerMadeOverASleepingBodyFindsIt) {
    SceneObject& ball = Ball("Ball", {0, 0.6f, 0});
    UntilAsleep(ball);
    SceneObject& zone = Zone({0, 0.5f, 0});
    testing_support::Step(world, 10);
    // The zone spans y from -0.5 to 1.5 and so reaches into the floor as well; the exact list also
    // checks that the floor is not reported as an entry.
    EXPECT_EQ(Heard(zone), std::vector<std::string>{"Ball"});
    EXPECT_EQ(Heard(ball), std::vector<std::string>{"Zone"});
}

TEST_F(PhysicsSleepTest, ATriggerMovedOntoASleepingBodyFindsIt) {
    SceneObject& zone = Zone({10, 0.5f, 0});
    SceneObject& ball = Ball("Ball", {0, 0.6f, 0});
    UntilAsleep(ball);
    // Rules out an earlier entry, so the one expected below can only come from the move.
    ASSERT_TRUE(Heard(zone).empty());
    zone.transform().SetPosition({0, 0.5f, 0});
    testing_support::Step(world, 10);
    EXPECT_EQ(Heard(zone), std::vector<std::string>{"Ball"});
    EXPECT_EQ(Heard(ball), std::vector<std::string>{"Zone"});
}

TEST_F(PhysicsSleepTest, ABodyRollingIntoALongStandingTriggerIsHeard) {
    SceneObject& zone = Zone({4, 0.5f, 0});
    testing_support::Step(world, 120);  // the trigger has long gone to sleep
    // The zone begins at x = 3 and the ball's front at x = 0.5, which leaves 2.5 units to roll
    // before the entry.
    SceneObject& ball = Ball("Ball", {0, 0.5f, 0});
    ball.GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
    testing_support::Step(world, 60);
    EXPECT_EQ(Heard(zone), std::vector<std::string>{"Ball"});
    EXPECT_EQ(Heard(ball), std::vector<std::string>{"Zone"});
}

}  // namespace

namespace {

class SleepCollisionLog : public Component {
public:
    std::vector<std::string> entries;
    void OnCollisionEnter(const Collision& c) override { entries.push_back(c.gameObject->name()); }
};

// A static box that game code moves onto a sleeping body, or makes on it: the contact is
// reported to both, as for a body that is awake.
class PhysicsSleepStaticTest : public PhysicsSleepTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsSleepStaticTest, AStaticColliderMovedOrMadeOnASleepingBodyIsReported) {
    const bool made = GetParam();
    SceneObject& ball = Ball("Ball", {0, 0.55f, 0});
    auto& ballLog = ball.AddComponent<SleepCollisionLog>();
    SceneObject* wall = nullptr;
    if (!made) {
        wall = &world.CreateObject("Wall");
        wall->transform().SetPosition({10, 0.5f, 0});
        wall->AddComponent<BoxCollider>().size = Vec3(1);
    }
    ASSERT_NO_FATAL_FAILURE(UntilAsleep(ball));
    ballLog.entries.clear();  // the floor
    if (made) {
        wall = &world.CreateObject("Wall");
        wall->AddComponent<BoxCollider>().size = Vec3(1);
    }
    // The wall's near face comes to x = 0.3 while the ball reaches x = 0.5, an overlap of 0.2. No
    // step runs between making the wall and placing it here.
    wall->transform().SetPosition({0.8f, 0.5f, 0});
    auto& wallLog = wall->AddComponent<SleepCollisionLog>();
    testing_support::Step(world, 10);
    EXPECT_EQ(ballLog.entries, std::vector<std::string>{"Wall"});
    EXPECT_EQ(wallLog.entries, std::vector<std::string>{"Ball"});
}
// Bool() runs the test with false and then true; the lambda turns the value into the test name's
// suffix.
INSTANTIATE_TEST_SUITE_P(MovedOrMade, PhysicsSleepStaticTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "MadeOnIt" : "MovedOntoIt"; });

}  // namespace
