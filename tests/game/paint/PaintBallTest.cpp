#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ink/InkCanvas.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/paint/PaintBall.h"
#include "game/paint/PaintExplosionEffect.h"
#include "tests/game/characters/CharacterFixture.h"

using namespace engine;
using game::PaintBall;
using Hit = game::InGameConstant::HitEvent;
using testing_support::SpawnCharacter;

namespace {

const Color kRed{1, 0, 0, 1};

class PaintBallTest : public ::testing::Test {
protected:
    void SetUp() override {
        thrower = SpawnCharacter(world, {0, 0, 0});
        target = SpawnCharacter(world, {0, 0, 5}, 180);
        SceneObject& f = world.CreateObject("Floor");
        f.SetLayer(*world.project().LayerIndex("Paint"));
        f.transform().SetLocalScale({2, 1, 2});
        auto& box = f.AddComponent<BoxCollider>();
        box.size = {10, 0.1f, 10};
        box.center = {0, -0.05f, 0};
        f.AddComponent<MeshFilter>().mesh = Mesh::Builtin("Plane");
        f.AddComponent<MeshRenderer>();
        floor = &f.AddComponent<InkCanvas>();
        floor->maxBrushScale = 0.3f;
        ball = MakeBall();
    }
    PaintBall* MakeBall() {
        auto prefab = world.resources().Load<Prefab>("prefabs/PaintBall");
        auto& b = *world.Instantiate(prefab->root()).GetComponent<PaintBall>();
        b.Init(*thrower.view);
        b.SetColor(kRed);
        b.SetStartThrowPosition(thrower.view->Position());
        b.Throw();
        return &b;
    }
    Collider& TorsoOf(const testing_support::CharacterSpawn& c) {
        return *c.view->transform().Find("Root/Model/Body/Torso")->sceneObject().GetComponent<Collider>();
    }
    InkCanvas& TorsoCanvas(const testing_support::CharacterSpawn& c) { return *TorsoOf(c).GetComponent<InkCanvas>(); }
    static Collision Touch(SceneObject& other, Collider& at, std::vector<Vec3> points) {
        Collision c;
        c.gameObject = &other;
        c.collider = &at;
        for (const Vec3& p : points) c.contacts.push_back({p, {0, 0, -1}, 0, nullptr, &at});
        return c;
    }
    int Splashes() const {
        int n = 0;
        for (const auto& r : world.roots()) n += r->name() == "PaintSplash" && r->alive();
        return n;
    }

    World world{testing_support::TestOptions()};
    testing_support::CharacterSpawn thrower, target;
    InkCanvas* floor = nullptr;
    PaintBall* ball = nullptr;
};

TEST_F(PaintBallTest, InTheHandItHasNoGravityNorCollidersUntilThrown) {
    auto prefab = world.resources().Load<Prefab>("prefabs/PaintBall");
    auto& fresh = *world.Instantiate(prefab->root()).GetComponent<PaintBall>();
    EXPECT_FALSE(fresh.rb->useGravity);
    for (auto& c : fresh.colliderList) EXPECT_FALSE(c->enabled());
    fresh.SetColor(kRed);
    EXPECT_EQ(fresh.brush.color, kRed);
    EXPECT_EQ(fresh.GetComponent<MeshRenderer>()->material().color, kRed);
    fresh.Throw();
    EXPECT_TRUE(fresh.rb->useGravity);
    for (auto& c : fresh.colliderList) EXPECT_TRUE(c->enabled());
}

TEST_F(PaintBallTest, CharacterHitCostsOneLifePerCollisionAndSplashesEveryContact) {
    Ref<SceneObject> handle(ball->sceneObject());
    const std::vector<Vec3> points{{0, 1.0f, 4.6f}, {0.2f, 1.2f, 4.6f}, {-0.2f, 0.8f, 4.6f}};
    ball->OnCollisionEnter(Touch(target.view->sceneObject(), TorsoOf(target), points));
    EXPECT_EQ(*target.hits, std::vector<Hit>{Hit::AttackItem});
    EXPECT_FALSE(handle);
    EXPECT_EQ(Splashes(), 3);
    for (const auto& r : world.roots())
        if (r->name() == "PaintSplash") {
            auto* fx = r->GetComponent<game::PaintExplosionEffect>();
            EXPECT_EQ(fx->explosionWater->colorOverLifetime.gradient.colorKeys[1].color, kRed);
        }
    EXPECT_EQ(TorsoCanvas(target).ColorAt(points[0]), kRed);
    EXPECT_EQ(floor->ColorAt({0, 0, 4.6f}), kRed);  // dropped under the contact
    // The same character reported again in that step (by another of its parts) loses no
    // second life and gets no more splashes.
    ball->OnCollisionEnter(Touch(target.view->sceneObject(), TorsoOf(target), {{0, 1.1f, 4.6f}}));
    EXPECT_EQ(*target.hits, std::vector<Hit>{Hit::AttackItem});
    EXPECT_EQ(Splashes(), 3);
    // The knock-back points from the thrower's start towards the target.
    EXPECT_GT(target.view->HitBallForceVector().z, 14);
}

TEST_F(PaintBallTest, AnOutCharacterIsNotHitAgainButItsBodyIsPainted) {
    target.view->Failed(false);
    ASSERT_TRUE(target.view->IsFailed());
    Ref<SceneObject> handle(ball->sceneObject());
    ball->OnCollisionEnter(Touch(target.view->sceneObject(), TorsoOf(target), {{0, 1.0f, 4.6f}}));
    EXPECT_TRUE(target.hits->empty()) << "no life lost, no hit reported";
    EXPECT_FALSE(handle) << "the ball ends on the body all the same";
    EXPECT_EQ(Splashes(), 1);
    EXPECT_EQ(floor->ColorAt({0, 0, 4.6f}), kRed);
}

// Throws land at ground level: the floor and a rival at the landing point touch the ball in
// the same step. The ball is gone only at the end of the frame, so the rival loses its life
// whichever contact comes first, and the floor is painted either way.
TEST_F(PaintBallTest, RivalTouchedInTheStepOfALandingIsHitInEitherOrder) {
    for (const bool floorFirst : {true, false}) {
        SCOPED_TRACE(floorFirst ? "floor reported first" : "rival reported first");
        const float x = floorFirst ? 3.0f : -3.0f;
        auto rival = SpawnCharacter(world, {x, 0, 5}, 180);
        PaintBall* b = MakeBall();
        Ref<SceneObject> handle(b->sceneObject());
        const Vec3 landing{x, 0, 4.6f};
        const Collision onFloor = Touch(floor->sceneObject(), *floor->GetComponent<Collider>(), {landing});
        const Collision onRival = Touch(rival.view->sceneObject(), TorsoOf(rival), {{x, 0.3f, 4.6f}, {x, 0.4f, 4.6f}});
        const int splashesBefore = Splashes();
        for (const Collision* c : floorFirst ? std::vector{&onFloor, &onRival} : std::vector{&onRival, &onFloor})
            b->OnCollisionEnter(*c);
        EXPECT_EQ(*rival.hits, std::vector<Hit>{Hit::AttackItem});
        EXPECT_FALSE(handle);
        EXPECT_EQ(floor->ColorAt(landing), kRed);
        EXPECT_EQ(Splashes() - splashesBefore, 3);  // one per contact point
        world.StepFrames(1);
    }
}

// Notes which object's contact it hears, in a log shared by the floor and the rival.
class ContactOrder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void OnCollisionEnter(const Collision&) override { log->push_back(sceneObject().name()); }
};

// The same in the simulation: ball, floor and rival meet in one step. Bullet lists the pairs
// in the order the ball came near them, so the ball first hovers just off one of them for a
// step (close enough to be paired, not touching), then is put down touching both.
TEST(PaintBallInFlightTest, BallLandingAtARivalsFeetHitsItWhicheverContactBulletListsFirst) {
    const float kGap = 0.03f;
    const float radius = 0.15f;  // the prefab's 0.5 at scale 0.3
    const float capsuleRadius = 0.35f, capsuleHeight = 1.8f;
    struct Case {
        const char* name;
        bool floorFirst;
        std::vector<std::string> order;
    };
    for (const Case& c : {Case{"floor first", true, {"Floor", "Body"}}, Case{"rival first", false, {"Body", "Floor"}}}) {
        SCOPED_TRACE(c.name);
        World world(testing_support::TestOptions());
        SceneObject& f = world.CreateObject("Floor");
        f.transform().SetPosition({0, -0.5f, 0});
        f.AddComponent<BoxCollider>().size = {20, 1, 20};
        auto target = SpawnCharacter(world, {0, 0, 5}, 180);
        auto thrower = SpawnCharacter(world, {0, 0, -3});
        world.StepFrames(30);  // both stand on the floor
        std::vector<std::string> order;
        f.AddComponent<ContactOrder>().log = &order;
        target.view->sceneObject().AddComponent<ContactOrder>().log = &order;

        // Just above the floor well in front of the rival, or just above the rival's head; then
        // on the floor against the rounded foot of its capsule.
        const Vec3 feet = target.view->transform().position();
        const Vec3 hover = c.floorFirst ? Vec3(feet.x, radius + kGap, feet.z - 1.2f)
                                        : Vec3(feet.x, feet.y + capsuleHeight + radius + kGap, feet.z);
        const float footY = feet.y + capsuleRadius;
        const float landingY = radius - 0.005f;
        const float reach = std::sqrt((radius + capsuleRadius) * (radius + capsuleRadius) - (footY - landingY) * (footY - landingY));
        const Vec3 landing{feet.x, landingY, feet.z - reach + 0.005f};

        auto prefab = world.resources().Load<Prefab>("prefabs/PaintBall");
        auto& b = *world.Instantiate(prefab->root()).GetComponent<PaintBall>();
        b.Init(*thrower.view);
        b.SetStartThrowPosition(thrower.view->Position());
        b.transform().SetPosition(hover);
        b.Throw();
        Ref<SceneObject> handle(b.sceneObject());
        world.StepFrame(Time::kFixedStep);
        ASSERT_TRUE(order.empty()) << "touched while hovering";
        b.transform().SetPosition(landing);
        world.StepFrame(Time::kFixedStep);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(*target.hits, std::vector<Hit>{Hit::AttackItem});
        EXPECT_FALSE(handle);
    }
}

TEST_F(PaintBallTest, OwnThrowerAndBodiesWithoutAViewAreIgnoredCompletely) {
    Ref<SceneObject> handle(ball->sceneObject());
    ball->OnCollisionEnter(Touch(thrower.view->sceneObject(), TorsoOf(thrower), {{0, 1, 0.4f}}));
    SceneObject& dummy = world.CreateObject("Dummy");
    dummy.SetTag("Character");
    auto& dummyCollider = dummy.AddComponent<BoxCollider>();
    ball->OnCollisionEnter(Touch(dummy, dummyCollider, {{3, 1, 3}}));
    EXPECT_TRUE(handle);
    EXPECT_TRUE(thrower.hits->empty());
    EXPECT_EQ(Splashes(), 0);
    EXPECT_EQ(TorsoCanvas(thrower).ColorAt({0, 1, 0.4f}).a, 0);
    EXPECT_EQ(floor->ColorAt({0, 0, 0.4f}).a, 0);
}

TEST_F(PaintBallTest, FloorBelowIsPaintedOnlyWithinTenUnits) {
    SceneObject& wall = world.CreateObject("Wall");
    auto& wallCollider = wall.AddComponent<BoxCollider>();
    for (const float height : {9.5f, 10.5f}) {
        PaintBall* b = MakeBall();
        const float x = height < 10 ? 3.0f : -3.0f;
        b->OnCollisionEnter(Touch(wall, wallCollider, {{x, height, 0}}));
        EXPECT_EQ(floor->ColorAt({x, 0, 0}).a > 0.5f, height < 10) << height;
    }
}

TEST_F(PaintBallTest, DroppedMarkScaleIsAShareOfTheFloorsMaximumKeptWithinOne) {
    SceneObject& wall = world.CreateObject("Wall");
    auto& wallCollider = wall.AddComponent<BoxCollider>();
    struct Case {
        float maxBrushScale, expected;
    };
    for (const Case& c : {Case{2, 1}, Case{1, 0.7f}}) {
        floor->maxBrushScale = c.maxBrushScale;
        PaintBall* b = MakeBall();
        b->OnCollisionEnter(Touch(wall, wallCollider, {{1, 2, 1}}));
        EXPECT_FLOAT_EQ(b->brush.scale(), c.expected);  // the ball is gone only at the end of the frame
        world.StepFrames(1);
    }
}

TEST_F(PaintBallTest, LandingOnTheFloorPaintsItInTheThrowersColour) {
    floor->ResetPaint();
    const Vec3 landing{1, 0, 7};
    ball->OnCollisionEnter(Touch(floor->sceneObject(), *floor->GetComponent<Collider>(), {landing}));
    EXPECT_EQ(floor->ColorAt(landing), kRed);
    EXPECT_EQ(Splashes(), 1);
}

// Released from a moving hand: the ball starts its flight where the hand is now, not where the
// hand was at the last physics step (the release moves it and switches its collider on at once).
TEST_F(PaintBallTest, ReleasedBallStartsWhereTheHandIsNow) {
    SceneObject& hand = world.CreateObject("Hand");
    hand.transform().SetPosition({4, 1.5f, 0});
    auto prefab = world.resources().Load<Prefab>("prefabs/PaintBall");
    auto& b = *world.Instantiate(prefab->root()).GetComponent<PaintBall>();
    b.Init(*thrower.view);
    b.transform().SetParent(&hand.transform(), false);
    b.transform().SetLocalPosition(Vec3(0));
    world.StepFrame(Time::kFixedStep);
    hand.transform().Translate({0, 0.2f, 0.5f}, Space::World);  // the throwing swing
    b.transform().SetParent(nullptr, true);
    b.Throw();
    world.StepFrame(Time::kFixedStep);
    // One step of falling from the hand: v = g dt, then x += v dt.
    const float drop = 9.81f * Time::kFixedStep * Time::kFixedStep;
    EXPECT_NEAR(b.transform().position().x, 4, 1e-4f);
    EXPECT_NEAR(b.transform().position().y, 1.7f - drop, 1e-4f);
    EXPECT_NEAR(b.transform().position().z, 0.5f, 1e-4f);
}

}  // namespace
