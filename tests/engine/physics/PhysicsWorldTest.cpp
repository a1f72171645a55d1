#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <string_view>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Remembers every contact callback it hears.
class ContactLog : public Component {
public:
    std::vector<std::string> triggers;  // names of the other colliders' objects
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.sceneObject().name()); }
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
};

class PhysicsWorldTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};

    SceneObject& Box(const char* name, Vec3 pos, Vec3 size, const char* layer = "Default") {
        SceneObject& o = world.CreateObject(name);
        o.SetLayer(*world.project().LayerIndex(layer));
        o.transform().SetPosition(pos);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    SceneObject& Ball(const char* name, Vec3 pos, float radius = 0.5f) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(pos);
        o.AddComponent<SphereCollider>().radius = radius;
        o.AddComponent<Rigidbody>();
        return o;
    }
    void Seconds(float s) { testing_support::Step(world, static_cast<int>(s * 60)); }
    // A kinematic body of two colliders, moved from x = 10 to the origin: both enter whatever
    // waits there in the same step, as two pairs. The body's log of what it heard.
    const ContactLog& EnterWithTwoColliders() {
        SceneObject& mover = world.CreateObject("Mover");
        mover.transform().SetPosition({10, 0, 0});
        for (float x : {-0.5f, 0.5f}) {
            SceneObject& part = world.CreateObject("Part", &mover);
            part.transform().SetLocalPosition({x, 0, 0});
            part.AddComponent<BoxCollider>().size = Vec3(0.5f);
        }
        const auto& log = mover.AddComponent<ContactLog>();
        auto& rb = mover.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        Seconds(0.1f);
        rb.MovePosition({0, 0, 0});
        Seconds(0.1f);
        return log;
    }
};

TEST_F(PhysicsWorldTest, BodyFallsUnderGravityAndRestsOnTheFloor) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& ball = Ball("Ball", {0, 5, 0});
    Seconds(0.5f);
    const float falling = ball.transform().position().y;
    EXPECT_LT(falling, 5.0f - 0.5f * 9.81f * 0.2f);  // clearly accelerating down
    Seconds(3);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(ball.GetComponent<Rigidbody>()->velocity()), 0.05f);
}

TEST_F(PhysicsWorldTest, TriggerEntryIsReportedOncePerEntryToBothObjects) {
    SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    zone.GetComponent<BoxCollider>()->Refresh();
    auto& zoneLog = zone.AddComponent<ContactLog>();
    SceneObject& mover = Ball("Mover", {5, 0, 0});
    mover.GetComponent<Rigidbody>()->SetKinematic(true);
    auto& moverLog = mover.AddComponent<ContactLog>();

    auto moveTo = [&](float x) {
        mover.GetComponent<Rigidbody>()->MovePosition({x, 0, 0});
        Seconds(0.1f);
    };
    moveTo(0);
    moveTo(0.2f);  // still inside: no new entry
    EXPECT_EQ(zoneLog.triggers, std::vector<std::string>{"Mover"});
    EXPECT_EQ(moverLog.triggers, std::vector<std::string>{"Zone"});
    moveTo(5);
    moveTo(0);
    EXPECT_EQ(zoneLog.triggers.size(), 2u);
    EXPECT_EQ(moverLog.triggers.size(), 2u);
    EXPECT_TRUE(zoneLog.collisions.empty());
}

TEST_F(PhysicsWorldTest, TriggerSwitchedOffAndOnReportsANewEntry) {
    SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    SceneObject& mover = Ball("Mover", {0, 0, 0});
    mover.GetComponent<Rigidbody>()->SetKinematic(true);
    Seconds(0.1f);
    zone.SetActive(false);
    Seconds(0.1f);
    zone.SetActive(true);
    Seconds(0.1f);
    EXPECT_EQ(zoneLog.triggers.size(), 2u);
}

// Switches its own object off at the first trigger entry it hears.
class SwitchOffOnEntry : public Component {
public:
    int entries = 0;
    void OnTriggerEnter(Collider&) override {
        ++entries;
        sceneObject().SetActive(false);
    }
};

TEST_F(PhysicsWorldTest, AnObjectSwitchedOffByAContactHearsNoMoreContactsOfThatStep) {
    SceneObject& zone = Box("Zone", {0, 0, 0}, {4, 2, 4});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& pickUp = zone.AddComponent<SwitchOffOnEntry>();
    // Two colliders of one body enter in the same step: two pairs, but the zone is gone after
    // the first.
    const ContactLog& moverLog = EnterWithTwoColliders();
    EXPECT_EQ(pickUp.entries, 1);
    EXPECT_EQ(moverLog.triggers.size(), 1u);
}

// A body of two colliders landing flat touches the floor with both (one manifold each, the
// same pair of bodies); a ball lands beside it in the same step. Each pair is one collision for
// each side, whatever the number of manifolds.
TEST_F(PhysicsWorldTest, ATwoColliderBodyLandingFlatIsOneCollisionPerSide) {
    SceneObject& floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    const auto& floorLog = floor.AddComponent<ContactLog>();
    SceneObject& lander = world.CreateObject("Lander");
    lander.transform().SetPosition({0, 1, 0});
    for (float x : {-0.5f, 0.5f}) {
        SceneObject& part = world.CreateObject("Part", &lander);
        part.transform().SetLocalPosition({x, 0, 0});
        part.AddComponent<BoxCollider>().size = Vec3(0.5f);
    }
    const auto& landerLog = lander.AddComponent<ContactLog>();
    lander.AddComponent<Rigidbody>();
    SceneObject& ball = Ball("Ball", {4, 1, 0}, 0.25f);
    const auto& ballLog = ball.AddComponent<ContactLog>();
    Seconds(2);
    ASSERT_EQ(landerLog.collisions.size(), 1u);
    EXPECT_EQ(landerLog.collisions[0].gameObject, &floor);
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    std::vector<std::string> heard;
    for (const Collision& c : floorLog.collisions) heard.push_back(c.gameObject->name());
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"Ball", "Lander"}));
    EXPECT_NEAR(lander.transform().position().y, 0.25f, 0.05f);  // resting flat on both parts
}

// Destroys its own object at the first trigger entry it hears; the count outlives it.
class DestroyOnEntry : public Component {
public:
    int* entries = nullptr;
    void OnTriggerEnter(Collider&) override {
        if (++*entries == 1) world().Destroy(sceneObject());
    }
};

TEST_F(PhysicsWorldTest, ATriggerDestroyedByAnEntryHearsTheOtherEntriesOfThatStep) {
    // As above, two colliders of one body enter in one step; a zone that destroys itself stays
    // until the end of the frame and hears both (one deactivated hears one, as above).
    SceneObject& zone = Box("Zone", {0, 0, 0}, {4, 2, 4});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    int zoneEntries = 0;
    zone.AddComponent<DestroyOnEntry>().entries = &zoneEntries;
    const ContactLog& moverLog = EnterWithTwoColliders();
    EXPECT_EQ(zoneEntries, 2);
    EXPECT_EQ(moverLog.triggers, (std::vector<std::string>{"Zone", "Zone"}));
}

// Destroys its object and frees it at once (a flush of destroyed objects asked for inside the
// report) at the first collision it hears; the count outlives it.
class FreeOnCollision : public Component {
public:
    int* collisions = nullptr;
    void OnCollisionEnter(const Collision&) override {
        ++*collisions;
        World& w = world();
        w.Destroy(sceneObject());
        w.FlushDestroyed();
    }
};

TEST_F(PhysicsWorldTest, AnObjectFreedDuringTheReportHearsNothingMoreAndNothingTouchesIt) {
    // The ball on the seam of two floors again. Once it is freed, what is left of the report
    // skips it: the floor of its first contact hears that one only if it came first, the other
    // floor nothing (under the address sanitiser: no access to freed memory). Both orders in
    // which the floors were made.
    for (const bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left made first" : "right made first");
        World w(testing_support::TestOptions());
        std::vector<ContactLog*> floors;
        for (const float x : {leftFirst ? -1.0f : 1.0f, leftFirst ? 1.0f : -1.0f}) {
            SceneObject& f = w.CreateObject("Floor");
            f.transform().SetPosition({x, -0.5f, 0});
            f.AddComponent<BoxCollider>().size = {2, 1, 4};
            floors.push_back(&f.AddComponent<ContactLog>());
        }
        SceneObject& ball = w.CreateObject("Ball");
        ball.transform().SetPosition({0, 0.49f, 0});
        ball.AddComponent<SphereCollider>().radius = 0.5f;
        ball.AddComponent<Rigidbody>();
        int ballHeard = 0;
        ball.AddComponent<FreeOnCollision>().collisions = &ballHeard;
        w.StepFrame(Time::kFixedStep);
        EXPECT_EQ(ballHeard, 1);
        EXPECT_LE(floors[0]->collisions.size() + floors[1]->collisions.size(), 1u);
        EXPECT_EQ(w.roots().size(), 2u);
    }
}

// Switches its own object off at the first collision it hears.
class SwitchOffOnCollision : public Component {
public:
    int collisions = 0;
    void OnCollisionEnter(const Collision&) override {
        ++collisions;
        sceneObject().SetActive(false);
    }
};

TEST_F(PhysicsWorldTest, ABodySwitchedOffByItsCollisionIsHeardOnceByWhatItHit) {
    // The ball lands on the seam of two floors: two contacts in one step.
    auto& left = Box("Left", {-1, -0.5f, 0}, {2, 1, 4}).AddComponent<ContactLog>();
    auto& right = Box("Right", {1, -0.5f, 0}, {2, 1, 4}).AddComponent<ContactLog>();
    auto& ball = Ball("Ball", {0, 2, 0}).AddComponent<SwitchOffOnCollision>();
    Seconds(2);
    EXPECT_EQ(ball.collisions, 1);
    // Whichever side of the first contact is called first, the floor hears it; the second
    // contact, with a ball already gone, is not reported.
    EXPECT_EQ(left.collisions.size() + right.collisions.size(), 1u);
}

TEST_F(PhysicsWorldTest, CollisionEntryCarriesTheOtherObjectAndEveryContactPoint) {
    SceneObject& floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& floorLog = floor.AddComponent<ContactLog>();
    SceneObject& crate = world.CreateObject("Crate");
    crate.transform().SetPosition({0, 0.6f, 0});
    crate.AddComponent<Rigidbody>();
    // Two feet under one body: the contact names the foot touched at each point.
    SceneObject& left = world.CreateObject("Left", &crate);
    left.transform().SetLocalPosition({-1, 0, 0});
    auto& leftBox = left.AddComponent<BoxCollider>();
    leftBox.size = Vec3(0.5f);
    SceneObject& right = world.CreateObject("Right", &crate);
    right.transform().SetLocalPosition({1, 0, 0});
    auto& rightBox = right.AddComponent<BoxCollider>();
    rightBox.size = Vec3(0.5f);
    auto& crateLog = crate.AddComponent<ContactLog>();

    Seconds(1);
    ASSERT_EQ(crateLog.collisions.size(), 1u);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    const Collision& c = crateLog.collisions[0];
    EXPECT_EQ(c.gameObject, &floor);
    EXPECT_EQ(c.collider, floor.GetComponent<BoxCollider>());
    ASSERT_GE(c.contacts.size(), 2u);
    bool sawLeft = false, sawRight = false;
    for (const ContactPoint& p : c.contacts) {
        EXPECT_EQ(p.otherCollider, floor.GetComponent<BoxCollider>());
        sawLeft |= p.thisCollider == &leftBox && p.point.x < 0;
        sawRight |= p.thisCollider == &rightBox && p.point.x > 0;
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_GT(p.normal.y, 0.9f);  // from the floor towards the crate
    }
    EXPECT_TRUE(sawLeft && sawRight);
    EXPECT_EQ(floorLog.collisions[0].gameObject, &crate);
    EXPECT_LT(floorLog.collisions[0].contacts[0].normal.y, -0.9f);
}

TEST_F(PhysicsWorldTest, RayCastsRespectLayerMasksAndLength) {
    Box("Near", {0, 0, 5}, {2, 2, 1}, "Character");
    Box("Far", {0, 0, 10}, {2, 2, 1}, "Paint");
    SceneObject& zone = Box("Zone", {0, 0, 2}, {2, 2, 1}, "Paint");
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& physics = PhysicsWorld::Of(world);
    const int character = physics.GetMask({"Character"});
    const int paint = physics.GetMask({"Paint"});

    struct Case {
        float length;
        int mask;
        TriggerQuery triggers;
        const char* expected;  // "" = no hit
        float distance;
    };
    const Case cases[] = {
        {100, kAllLayers, TriggerQuery::Collide, "Zone", 1.5f},
        {100, kAllLayers, TriggerQuery::Ignore, "Near", 4.5f},
        {4, character, TriggerQuery::Collide, "", 0},
        {4.6f, character, TriggerQuery::Collide, "Near", 4.5f},
        {100, paint, TriggerQuery::Ignore, "Far", 9.5f},
        {9, paint, TriggerQuery::Ignore, "", 0},
        {100, 0, TriggerQuery::Collide, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " mask " << c.mask);
        auto hit = physics.Raycast({0, 0, 0}, {0, 0, 2}, c.length, c.mask, c.triggers);
        if (!*c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->sceneObject().name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    }

    const auto all = physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->sceneObject().name(), "Zone");
    EXPECT_EQ(all[1].collider->sceneObject().name(), "Near");
    EXPECT_EQ(all[2].collider->sceneObject().name(), "Far");
    EXPECT_EQ(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 7, paint).size(), 1u);
}

// A body of colliders on two layers, and rays with each mask, into one hit list kept from ray
// to ray: each ray's list is what a fresh one holds (nothing left from the ray before), and a
// body is met only through its colliders on the mask's layers, whether it has moved since the
// step or not.
TEST_F(PhysicsWorldTest, RaysIntoAKeptListMeetABodyOnlyByTheLayersOfItsColliders) {
    SceneObject& body = world.CreateObject("Body");
    body.transform().SetPosition({0, 0, 6});
    struct Part {
        const char* name;
        float z;
        const char* layer;
    };
    for (const Part& part : {Part{"Front", -1, "Character"}, Part{"Back", 1, "Ragdoll"}}) {
        SceneObject& o = world.CreateObject(part.name, &body);
        o.SetLayer(*world.project().LayerIndex(part.layer));
        o.transform().SetLocalPosition({0, 0, part.z});
        o.AddComponent<BoxCollider>().size = Vec3(2, 2, 1);
    }
    auto& rb = body.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    Box("Wall", {0, 0, 12}, {4, 4, 1}, "Stage");
    auto& physics = PhysicsWorld::Of(world);
    Seconds(0.1f);

    struct Case {
        std::vector<std::string_view> layers;  // none: every layer
        Vec3 direction;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{}, {0, 0, 1}, {"Front", "Back", "Wall"}},
        {{"Ragdoll"}, {0, 0, 1}, {"Back"}},
        {{"Stage"}, {0, 0, 1}, {"Wall"}},
        {{}, {0, 0, -1}, {}},
        {{"Character", "Stage"}, {0, 0, 1}, {"Front", "Wall"}},
        {{"Player"}, {0, 0, 1}, {}},
    };
    std::vector<RaycastHit> kept;
    for (bool moved : {false, true}) {
        if (moved) body.transform().SetPosition({0, 0, 5});  // moved since the step: tested apart
        for (const Case& c : cases) {
            int mask = kAllLayers;
            if (!c.layers.empty()) {
                mask = 0;
                for (std::string_view l : c.layers) mask |= physics.GetMask({l});
            }
            SCOPED_TRACE(testing::Message() << "moved " << moved << " mask " << mask << " dir " << c.direction.z);
            physics.RaycastAll({0, 0, 0}, c.direction, 100, mask, kept);
            std::vector<std::string> names;
            for (const RaycastHit& h : kept) names.push_back(h.collider->sceneObject().name());
            EXPECT_EQ(names, c.expected);
            const auto fresh = physics.RaycastAll({0, 0, 0}, c.direction, 100, mask);
            ASSERT_EQ(fresh.size(), kept.size());
            for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(fresh[i].distance, kept[i].distance);
            const auto closest = physics.Raycast({0, 0, 0}, c.direction, 100, mask);
            EXPECT_EQ(closest ? closest->collider->sceneObject().name() : "", c.expected.empty() ? "" : c.expected.front());
        }
    }
}

TEST_F(PhysicsWorldTest, IgnoredLayersPassThroughEachOther) {
    auto& physics = PhysicsWorld::Of(world);
    // The project's matrix keeps ragdolls out of the standing bodies; the game may add pairs.
    EXPECT_FALSE(physics.LayersCollide(physics.NameToLayer("Ragdoll"), physics.NameToLayer("Character")));
    physics.IgnoreLayerCollision(physics.NameToLayer("Character"), physics.NameToLayer("Paint"));
    struct Case {
        const char* floorLayer;
        const char* ballLayer;
        bool fallsThrough;
    } cases[] = {
        {"Character", "Ragdoll", true},  // from project.json
        {"Paint", "Character", true},    // ignored at run time
        {"Paint", "Ragdoll", false},
    };
    float x = 0;
    for (const Case& c : cases) {
        Box("Floor", {x, -0.5f, 0}, {4, 1, 4}, c.floorLayer);
        SceneObject& ball = Ball("Ball", {x, 2, 0});
        ball.SetLayer(physics.NameToLayer(c.ballLayer));
        Seconds(1.5f);
        EXPECT_EQ(ball.transform().position().y < -2.0f, c.fallsThrough) << c.floorLayer << " / " << c.ballLayer;
        x += 10;
    }
}

TEST_F(PhysicsWorldTest, ColliderBoundsFollowTheTransform) {
    SceneObject& o = Box("B", {1, 2, 3}, {2, 4, 6});
    o.transform().SetLocalScale({2, 1, 1});
    const Bounds b = o.GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-4f);
    EXPECT_NEAR(b.extents.x, 2, 1e-4f);
    EXPECT_NEAR(b.extents.y, 2, 1e-4f);
    EXPECT_NEAR(b.extents.z, 3, 1e-4f);
}

TEST_F(PhysicsWorldTest, KinematicBodiesStayAndFreezeWhereTheyAre) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& ball = Ball("Ball", {0, 3, 0});
    Seconds(0.3f);
    ball.GetComponent<Rigidbody>()->SetKinematic(true);
    const float y = ball.transform().position().y;
    Seconds(1);
    EXPECT_FLOAT_EQ(ball.transform().position().y, y);
    ball.GetComponent<Rigidbody>()->SetKinematic(false);
    ball.GetComponent<Rigidbody>()->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    Seconds(2);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    EXPECT_GT(ball.transform().position().z, 1.0f);
}

TEST_F(PhysicsWorldTest, JointKeepsTwoBodiesTogether) {
    SceneObject& anchor = world.CreateObject("Anchor");
    anchor.transform().SetPosition({0, 5, 0});
    anchor.AddComponent<SphereCollider>().radius = 0.2f;
    anchor.AddComponent<Rigidbody>().SetKinematic(true);
    SceneObject& limb = world.CreateObject("Limb");
    limb.transform().SetPosition({0, 4, 0});
    limb.AddComponent<CapsuleCollider>().height = 1;
    limb.AddComponent<Rigidbody>();
    auto& joint = limb.AddComponent<Joint>();
    joint.jointType = JointType::ConeTwist;
    joint.anchor = {0, 1, 0};
    joint.connectedBody = anchor.GetComponent<Rigidbody>();
    Seconds(0.05f);
    EXPECT_TRUE(joint.IsConnected());
    limb.GetComponent<Rigidbody>()->AddForce({3, 0, 0}, ForceMode::Impulse);
    Seconds(2);
    // Hanging from the anchor point: the limb's top stays one unit below it... within slack.
    EXPECT_NEAR(glm::distance(limb.transform().position(), Vec3(0, 5, 0)), 1.0f, 0.1f);
}

TEST_F(PhysicsWorldTest, JointEnabledWhileItsBodiesAreStillPendingIsConnectedOnce) {
    // Reading the bodies flushes the pending ones, which connects the joint on the way; the
    // outer connection must not build (and free) a second constraint.
    SceneObject& a = world.CreateObject("A");
    a.AddComponent<SphereCollider>().radius = 0.2f;
    a.AddComponent<Rigidbody>().SetKinematic(true);
    SceneObject& b = world.CreateObject("B");
    b.transform().SetPosition({0, -1, 0});
    b.AddComponent<SphereCollider>().radius = 0.2f;
    b.AddComponent<Rigidbody>();
    auto& joint = b.AddComponent<Joint>();
    joint.SetEnabled(false);
    joint.connectedBody = a.GetComponent<Rigidbody>();
    joint.SetEnabled(true);
    Seconds(0.2f);
    EXPECT_TRUE(joint.IsConnected());
    EXPECT_NEAR(glm::distance(b.transform().position(), a.transform().position()), 1.0f, 0.1f);
}

TEST_F(PhysicsWorldTest, StaticMeshFloorHoldsABall) {
    SceneObject& floor = world.CreateObject("MeshFloor");
    floor.AddComponent<MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    SceneObject& ball = Ball("Ball", {0, 3, 0});
    Seconds(3);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    auto hit = PhysicsWorld::Of(world).Raycast({1, 5, 1}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, floor.GetComponent<MeshCollider>());
    EXPECT_THROW(floor.GetComponent<MeshCollider>()->SetMesh({{0, 0, 0}}, {0, 0, 1}), std::invalid_argument);
}

TEST_F(PhysicsWorldTest, RotationLocksHoldAgainstTorque) {
    struct Case {
        bool freeze;
        bool expectTurn;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SceneObject& o = Ball("Spinner", {0, 10, 0});
        auto* rb = o.GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = c.freeze;
        rb->ApplySettings();
        rb->AddTorque({0, 2, 0}, ForceMode::Impulse);
        Seconds(0.5f);
        EXPECT_EQ(glm::length(rb->angularVelocity()) > 0.1f, c.expectTurn) << "freeze " << c.freeze;
        EXPECT_EQ(math::Angle(o.transform().rotation(), Quat(1, 0, 0, 0)) > 1.0f, c.expectTurn);
        EXPECT_NEAR(o.transform().position().y, 10, 1e-3f);
        world.Destroy(o);
    }
}

TEST_F(PhysicsWorldTest, KinematicBodyPushesADynamicOne) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject& ball = Ball("Ball", {0, 0.5f, 2});
    SceneObject& pusher = Box("Pusher", {0, 1, -2}, {4, 2, 1});
    auto& rb = pusher.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    Seconds(0.2f);
    for (int i = 0; i < 60; ++i) {
        rb.MovePosition(rb.position() + Vec3(0, 0, 0.1f));
        testing_support::Step(world);
    }
    EXPECT_NEAR(pusher.transform().position().z, 4, 0.05f);
    EXPECT_GT(ball.transform().position().z, 4.4f);
}

}  // namespace
