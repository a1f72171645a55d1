#include <gtest/gtest.h>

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
    // A second contact reported in the same step finds the ball used up.
    auto other = SpawnCharacter(world, {2, 0, 5});
    ball->OnCollisionEnter(Touch(other.view->sceneObject(), TorsoOf(other), {{2, 1, 4.6f}}));
    EXPECT_TRUE(other.hits->empty());
    EXPECT_EQ(Splashes(), 3);
    // The knock-back points from the thrower's start towards the target.
    EXPECT_GT(target.view->HitBallForceVector().z, 14);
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

}  // namespace
