// Particles meet colliders along the segment they moved in a frame and tell both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Remembers every particle collision its object hears, and the events of its system.
class CollisionEar : public Component {
public:
    // The events are copied out during the call, since the system keeps those of its last step
    // only.
    struct Heard {
        std::string other;
        std::vector<ParticleCollisionEvent> events;
    };
    ParticleSystem* system = nullptr;  // the system whose events to fetch (its own, or the other's)
    std::vector<Heard> heard;
    // Contacts are looked up by the object that was hit, so the two sides ask differently. On the
    // system's own object `system` is set and the key is `other`; on a collider's object it is
    // null, the system is found on `other` and the key is this ear's own object. With no system
    // found, the report is still recorded, without events.
    void OnParticleCollision(SceneObject& other) override {
        Heard h{other.name(), {}};
        ParticleSystem* from = system ? system : other.GetComponent<ParticleSystem>();
        if (from) from->GetCollisionEvents(system ? other : sceneObject(), h.events);
        heard.push_back(std::move(h));
    }
};

// Members are built in the order they are declared, and the initialisers rely on it: MakeSystem
// uses `spray`, and the ears need `spray`, `system` and `floor` to exist already.
class ParticleCollisionTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    // Centred at -0.5 and 1 high, so its top face lies at y = 0, the height the tests measure
    // from.
    SceneObject& floor = MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& spray = world.CreateObject("Spray");
    ParticleSystem& system = MakeSystem();
    CollisionEar& ear = AddEar(spray, &system);
    CollisionEar& floorEar = AddEar(floor, nullptr);

    SceneObject& MakeBox(const char* name, const Vec3& at, const Vec3& size, const Vec3& euler = Vec3(0)) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.transform().SetEulerAngles(euler);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    // The object is off while the fields are set, so the system comes on with them in place.
    // Emission is silenced so that a test sees just the particles it sets, and a lifetime loss of
    // 1 lets particleCount tell a hit from a miss.
    ParticleSystem& MakeSystem() {
        spray.SetActive(false);
        auto& s = spray.AddComponent<ParticleSystem>();
        s.playOnAwake = false;
        s.emission.rateOverTime = 0;
        s.collision.enabled = true;
        s.collision.sendCollisionMessages = true;
        s.collision.lifetimeLoss = 1;
        spray.SetActive(true);
        return s;
    }
    static CollisionEar& AddEar(SceneObject& o, ParticleSystem* s) {
        auto& e = o.AddComponent<CollisionEar>();
        e.system = s;
        return e;
    }
    // A particle at `at` moving 0.1 units a frame (at the fixed frame time) along `direction`.
    static Particle Drop(const Vec3& at, const Vec3& direction = {0, -1, 0}) {
        Particle p;
        p.position = at;
        // 0.1 / 0.016666668 is about 6 units a second. The direction must not be zero, since
        // normalising divides by its length.
        p.velocity = glm::normalize(direction) * (0.1f / 0.016666668f);
        // Ten seconds is about 600 frames, so a particle gone after a few steps did not die of
        // age.
        p.startLifetime = p.remainingLifetime = 10;
        return p;
    }
};

TEST_F(ParticleCollisionTest, AFallingParticleHitsTheFloorOnTheFrameItCrossesIt) {
    // Starting half a step off a multiple of 0.1 keeps rounding from moving the hit to another
    // frame: ten steps end at 0.05, the eleventh at -0.05.
    system.SetParticles(std::vector<Particle>{Drop({1, 1.05f, 2})});
    testing_support::Step(world, 10);  // down to 0.05: still above
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(system.particleCount(), 1);

    testing_support::Step(world);  // crosses 0 on the eleventh frame
    ASSERT_EQ(ear.heard.size(), 1u);
    EXPECT_EQ(ear.heard[0].other, "Floor");
    ASSERT_EQ(ear.heard[0].events.size(), 1u);
    const ParticleCollisionEvent& e = ear.heard[0].events[0];
    EXPECT_NEAR(e.intersection.x, 1, 1e-3f);
    EXPECT_NEAR(e.intersection.y, 0, 1e-3f);
    EXPECT_NEAR(e.intersection.z, 2, 1e-3f);
    EXPECT_NEAR(e.normal.y, 1, 1e-4f);
    EXPECT_EQ(e.collider, floor.GetComponent<BoxCollider>());
    EXPECT_LT(e.velocity.y, 0);
    // The floor heard the same contact, from the system's side.
    ASSERT_EQ(floorEar.heard.size(), 1u);
    EXPECT_EQ(floorEar.heard[0].other, "Spray");
    EXPECT_EQ(floorEar.heard[0].events.size(), 1u);
    EXPECT_EQ(system.particleCount(), 0);  // all its life lost on the hit

    // The particle is dead, so nothing new is heard, and these steps leave the list of contacts
    // empty.
    testing_support::Step(world, 3);
    EXPECT_EQ(ear.heard.size(), 1u);
    std::vector<ParticleCollisionEvent> events;
    EXPECT_EQ(system.GetCollisionEvents(floor, events), 0) << "events are those of the last step only";
}

TEST_F(ParticleCollisionTest, AParticleReachingAFaceExactlyAtAFramesEndDoesNotSlipThrough) {
    // Each height is a whole number of steps, so the particle arrives at the face after 1, 2 and 5
    // frames, give or take rounding.
    const Vec3 starts[] = {{0, 0.1f, 0}, {3, 0.2f, 0}, {-4, 0.5f, 1}};
    for (const Vec3& s : starts) {
        SCOPED_TRACE(s.y);
        ear.heard.clear();
        system.SetParticles(std::vector<Particle>{Drop(s)});
        // One frame more than the travel needs, so the hit counts whether rounding leaves the
        // particle just above the face or just past it. lround is there because the cast alone
        // would cut a quotient slightly below 2 to 1.
        testing_support::Step(world, static_cast<int>(std::lround(s.y / 0.1f)) + 1);
        EXPECT_EQ(ear.heard.size(), 1u);
        EXPECT_EQ(system.particleCount(), 0);
    }
}

TEST_F(ParticleCollisionTest, OnlyTheChosenLayersAreHit) {
    struct Case {
        const char* floorLayer;
        std::vector<std::string> collidesWith;
        bool hits;
    };
    // An empty list lets the Default floor be hit; once names are given, the floor's layer has to
    // be among them.
    const Case cases[] = {
        {"Default", {}, true},
        {"Paint", {"Stage", "Paint"}, true},
        {"Character", {"Stage", "Paint"}, false},
        {"Default", {"Stage"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.floorLayer) + " against " + std::to_string(c.collidesWith.size()) + " names");
        const std::optional<int> layer = world.project().LayerIndex(c.floorLayer);
        ASSERT_TRUE(layer);
        floor.SetLayer(*layer);
        spray.SetActive(false);  // the names are read when the system comes on
        system.collision.collidesWith = c.collidesWith;
        spray.SetActive(true);
        ear.heard.clear();
        system.SetParticles(std::vector<Particle>{Drop({0, 0.05f, 0})});
        testing_support::Step(world);
        EXPECT_EQ(ear.heard.size(), c.hits ? 1u : 0u);
        EXPECT_EQ(system.particleCount(), c.hits ? 0 : 1);
    }
}

TEST_F(ParticleCollisionTest, AnUnknownLayerNameIsReportedWithTheSystemsObject) {
    LogCapture log;
    spray.SetActive(false);
    system.collision.collidesWith = {"Stage", "Lava"};
    spray.SetActive(true);
    system.SetParticles(std::vector<Particle>{Drop({0, 0.05f, 0})});
    // Two steps, so that an error repeated each frame would be counted twice. The known name
    // 'Stage' must add none.
    testing_support::Step(world, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParticleSystem on 'Spray': collision.collidesWith names no layer 'Lava'"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once, not every frame";
}

TEST_F(ParticleCollisionTest, ASlopeGivesItsOwnNormal) {
    // The floor's top also passes through the origin, so it would be met at the same point as the
    // slope.
    floor.SetActive(false);
    // Its top face passes through the origin.
    SceneObject& slope = MakeBox("Slope", Vec3(0), {20, 1, 20}, {0, 0, 30});
    // Lowering the box by half its height in its own space puts the top face on the object's
    // origin, so the tilt turns the face about the point where the particle lands.
    slope.GetComponent<BoxCollider>()->center = {0, -0.5f, 0};
    system.SetParticles(std::vector<Particle>{Drop({0, 0.05f, 0})});
    testing_support::Step(world);
    ASSERT_EQ(ear.heard.size(), 1u);
    ASSERT_EQ(ear.heard[0].events.size(), 1u);
    const Vec3 up = slope.transform().up();
    // A tilt of 30 degrees gives |up.x| = sin 30 = 0.5; without it the comparisons below would say
    // nothing about slopes.
    EXPECT_GT(std::abs(up.x), 0.45f);  // really tilted
    const Vec3 n = ear.heard[0].events[0].normal;
    EXPECT_NEAR(n.x, up.x, 1e-4f);
    EXPECT_NEAR(n.y, up.y, 1e-4f);
    EXPECT_NEAR(n.z, up.z, 1e-4f);
}

TEST_F(ParticleCollisionTest, EachObjectHearsOneReportWithItsOwnContactsWhateverTheParticleOrder) {
    floor.SetActive(false);
    SceneObject& left = MakeBox("Left", {-2, -0.5f, 0}, {2, 1, 2});
    SceneObject& right = MakeBox("Right", {2, -0.5f, 0}, {2, 1, 2});
    CollisionEar& leftEar = AddEar(left, nullptr);
    CollisionEar& rightEar = AddEar(right, nullptr);
    struct Case {
        const char* name;
        std::vector<Vec3> starts;
        std::vector<std::string> order;
    };
    // Left spans x from -3 to -1 and Right from 1 to 3, so two of the three particles meet Left
    // and one meets Right. Reports come in the order of each object's first contact, which the
    // second case swaps.
    const Case cases[] = {
        {"left first", {{-2, 0.05f, 0}, {2, 0.05f, 0}, {-2.5f, 0.05f, 0.5f}}, {"Left", "Right"}},
        {"right first", {{2, 0.05f, 0}, {-2, 0.05f, 0}, {-2.5f, 0.05f, 0.5f}}, {"Right", "Left"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ear.heard.clear();
        leftEar.heard.clear();
        rightEar.heard.clear();
        std::vector<Particle> drops;
        for (const Vec3& s : c.starts) drops.push_back(Drop(s));
        system.SetParticles(drops);
        testing_support::Step(world);
        ASSERT_EQ(ear.heard.size(), 2u);
        EXPECT_EQ(ear.heard[0].other, c.order[0]);
        EXPECT_EQ(ear.heard[1].other, c.order[1]);
        ASSERT_EQ(leftEar.heard.size(), 1u);
        ASSERT_EQ(rightEar.heard.size(), 1u);
        ASSERT_EQ(leftEar.heard[0].events.size(), 2u);
        // The sum, -2 + -2.5 = -4.5, holds in whichever order the two events are listed.
        EXPECT_NEAR(leftEar.heard[0].events[0].intersection.x + leftEar.heard[0].events[1].intersection.x, -4.5f, 1e-4f);
        ASSERT_EQ(rightEar.heard[0].events.size(), 1u);
        EXPECT_NEAR(rightEar.heard[0].events[0].intersection.x, 2, 1e-4f);
    }
}

TEST_F(ParticleCollisionTest, BounceDampenAndLifetimeLossShapeWhatIsLeft) {
    struct Case {
        float bounce, dampen, lifetimeLoss;
        float upSpeedAfter;  // in units per frame
        bool alive;
    };
    // The speed going back up is 0.1 * bounce * (1 - dampen): with 0.5 and 0.5 that is 0.025 units
    // a frame. With no bounce and no loss the particle stays alive at rest.
    const Case cases[] = {
        {0, 0, 1, 0, false},
        {1, 0, 0, 0.1f, true},
        {0.5f, 0.5f, 0.5f, 0.025f, true},
        {0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bounce " << c.bounce << " dampen " << c.dampen << " loss " << c.lifetimeLoss);
        system.collision.bounce = c.bounce;
        system.collision.dampen = c.dampen;
        system.collision.lifetimeLoss = c.lifetimeLoss;
        system.SetParticles(std::vector<Particle>{Drop({0, 0.05f, 0})});
        testing_support::Step(world);
        ASSERT_EQ(system.particleCount(), c.alive ? 1 : 0);
        if (!c.alive) continue;
        const Particle& p = system.GetParticles()[0];
        EXPECT_NEAR(p.velocity.y * 0.016666668f, c.upSpeedAfter, 1e-4f);
        EXPECT_GE(p.position.y, 0) << "it rests on the surface, not in it";
        // The loss is a share of the start lifetime, not of what remained: 0.5 takes 5 of the 10,
        // and the frame itself 0.0167, leaving about 4.983.
        EXPECT_NEAR(p.remainingLifetime, 10 - 0.016666668f - c.lifetimeLoss * 10, 1e-3f);
    }
}

TEST_F(ParticleCollisionTest, ASystemWithoutCollisionsPassesThroughAndAsksNothing) {
    World bare{testing_support::TestOptions()};
    SceneObject& o = bare.CreateObject("Dots");
    auto& dots = o.AddComponent<ParticleSystem>();
    dots.playOnAwake = false;
    dots.collision.enabled = true;
    dots.SetParticles(std::vector<Particle>{Drop({0, 0.05f, 0})});
    testing_support::Step(bare, 2);
    EXPECT_EQ(bare.GetSystem<PhysicsWorld>(), nullptr) << "no physics made for a query with nothing to meet";

    system.collision.enabled = false;
    system.SetParticles(std::vector<Particle>{Drop({0, 0.05f, 0})});
    testing_support::Step(world, 2);
    EXPECT_TRUE(ear.heard.empty());
    ASSERT_EQ(system.particleCount(), 1);
    // Two steps from 0.05 end at -0.15, below the floor's top face.
    EXPECT_LT(system.GetParticles()[0].position.y, -0.1f);
}

}  // namespace
