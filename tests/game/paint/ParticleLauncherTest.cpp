/*
 * Fires paint drops at characters, walls and dummies, and follows what a landing causes. The
 * fixture supplies a shared decal pool, a splatter system, a ground and a wall; a test spawns
 * characters, calls InitAll, makes a launcher and then either fires it with GenerateParticle or
 * places drops by hand. Stepping the world moves the drops and delivers their collisions, after
 * which the tests read the pool's ring, the characters' lives and a handle that turns false once
 * the launcher is destroyed. Lives, splats and the launcher's end are checked separately because a
 * landing need not cause all three.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/paint/ParticleDecalPool.h"
#include "game/paint/ParticleLauncher.h"
#include "tests/game/characters/CharacterFixture.h"

using namespace engine;
using game::CharacterControllerBase;
using game::ParticleDecalPool;
using game::ParticleLauncher;

namespace {

const Color kBlue{0.337f, 0.706f, 0.914f, 1};

// A launcher 3 units in front of its target's chest, firing straight at it 0.1 units a frame.
class ParticleLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& decals = world.CreateObject("Decals");
        // Kept inactive until maxDecals is set, so the pool comes to life with ten slots.
        decals.SetActive(false);
        auto& drawn = decals.AddComponent<ParticleSystem>();
        drawn.renderMode = ParticleRenderMode::Flat;
        drawn.playOnAwake = false;
        pool = &decals.AddComponent<ParticleDecalPool>();
        pool->maxDecals = 10;
        decals.SetActive(true);

        SceneObject& splatterObject = world.CreateObject("Splatter");
        splatter = &splatterObject.AddComponent<ParticleSystem>();
        splatter->playOnAwake = false;
        splatter->Stop();

        SceneObject& ground = world.CreateObject("Ground");
        // One unit thick and centred at -0.5, so its top is at y = 0, where the characters stand.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {30, 1, 30};

        SceneObject& wall = world.CreateObject("Wall");
        // One unit deep around z = 10, so the face towards the launchers is at z = 9.5.
        wall.transform().SetPosition({0, 1, 10});
        wall.AddComponent<BoxCollider>().size = {10, 4, 1};
    }
    ParticleLauncher& MakeLauncher(const Vec3& at, const Vec3& towards) {
        SceneObject& o = world.CreateObject("Launcher");
        // Inactive while being filled in, so the launcher wakes with its system, splatter and pool
        // already assigned.
        o.SetActive(false);
        o.transform().SetPosition(at);
        o.transform().SetRotation(math::LookRotation(towards - at));
        auto& system = o.AddComponent<ParticleSystem>();
        system.playOnAwake = false;
        // No drops appear by themselves; they come from GenerateParticle or from SetParticles.
        system.emission.rateOverTime = 0;
        // Without a spread angle the drops fly straight along the launcher's forward axis, which
        // the rotation above points at the target.
        system.shape.angle = 0;
        // About 6 units a second, written so that a frame of 1/60 s moves a drop 0.1 units.
        system.startSpeed = 0.1f / 0.016666668f;
        system.startLifetime = 5;
        system.collision.enabled = true;
        system.collision.sendCollisionMessages = true;
        // A contact costs a drop its whole lifetime, so it can't bounce on and splat a second
        // time.
        system.collision.lifetimeLoss = 1;
        auto& launcher = o.AddComponent<ParticleLauncher>();
        launcher.particleLauncher = &system;
        launcher.splatterParticles = splatter;
        launcher.splatDecalPool = pool;
        // Equal ends make the picked colour predictable: drop, splat and burst can be compared
        // with kBlue exactly.
        launcher.particleColorGradient = Gradient::Between(kBlue, kBlue);
        o.SetActive(true);
        return launcher;
    }
    CharacterControllerBase& Spawn(const Vec3& at, float startLife = 3) {
        return testing_support::SpawnController(world, *list, startLife, at);
    }
    // Called after a test's characters have been spawned, as it works on the list that Spawn
    // fills.
    void InitAll() { testing_support::InitCharacters(list); }
    // Steps until the pool has a splat; the frame count it took, or -1.
    int StepUntilSplat(int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            testing_support::Step(world);
            // An index above zero means a splat only if the ring was empty beforehand, so this
            // finds the first landing and not later ones.
            if (pool->ParticleDecalDataIndex() > 0) return i;
        }
        return -1;
    }

    World world{testing_support::TestOptions()};
    // Shared by the characters of a test: Spawn adds to it and InitAll hands it on.
    std::shared_ptr<CharacterControllerBase::CharacterList> list = std::make_shared<CharacterControllerBase::CharacterList>();
    ParticleDecalPool* pool = nullptr;
    ParticleSystem* splatter = nullptr;
};

TEST_F(ParticleLauncherTest, ADropOnACharacterCostsOneLifeSplatsBurstsAndTheLauncherGoesATenthLater) {
    CharacterControllerBase& target = Spawn({0, 0, 0});
    InitAll();
    ParticleLauncher& launcher = MakeLauncher({0, 1, -3}, {0, 1, 0});
    Ref<SceneObject> handle(launcher.sceneObject());
    launcher.GenerateParticle();
    EXPECT_EQ(launcher.particleLauncher->startColor, kBlue);

    // The drop covers 0.1 units a frame and the body is under 3 units away, well inside the limit
    // of 200 frames; -1 would fail here.
    ASSERT_GT(StepUntilSplat(), 0);
    EXPECT_FLOAT_EQ(target.CurrentLife(), 2);
    EXPECT_EQ(pool->ParticleData()[0].color, kBlue);
    EXPECT_LT(pool->ParticleData()[0].position.z, 0) << "on the chest's front";
    EXPECT_EQ(splatter->particleCount(), 1);
    EXPECT_EQ(splatter->startColor, kBlue);
    // The burst is moved to the landing point, so the splatter object itself sits where the splat
    // lies.
    EXPECT_NEAR(glm::distance(splatter->transform().position(), pool->ParticleData()[0].position), 0, 1e-4f);

    // At 60 frames a second 0.1 s is six frames, so the launcher must survive five more and be
    // gone after one further.
    testing_support::Step(world, 5);
    EXPECT_TRUE(handle) << "five frames after the hit";
    testing_support::Step(world);
    EXPECT_FALSE(handle) << "gone on the sixth, 0.1 s after the hit";
    EXPECT_FLOAT_EQ(target.CurrentLife(), 2);
}

TEST_F(ParticleLauncherTest, ManyDropsOnOneCharacterCostItOneLifeOnlyInWhateverOrderTheyLand) {
    struct Case {
        const char* name;
        bool characterFirst;  // the character's report comes before the wall's
    };
    for (const Case& c : {Case{"character first", true}, Case{"wall first", false}}) {
        SCOPED_TRACE(c.name);
        // The list outlives the loop's first pass, so the previous character has to be taken out
        // before a new one is spawned.
        list->clear();
        CharacterControllerBase& target = Spawn({0, 0, 0});
        InitAll();
        // One drop lands on the chest and one on the wall behind it in the same frame, and a
        // late one on the chest two frames later.
        ParticleLauncher& launcher = MakeLauncher({0, 1, -3}, {0, 1, 0});
        ParticleSystem& drops = *launcher.particleLauncher;
        // Measures where the body's surface really is, so the drops below can be placed relative
        // to it whatever the collider's shape.
        const auto front = PhysicsWorld::Of(world).Raycast({0, 1, -3}, {0, 0, 1}, 10, kAllLayers, TriggerQuery::Ignore);
        ASSERT_TRUE(front);
        const float bodyFront = front->point.z;
        ASSERT_LT(bodyFront, 0);
        const Vec3 forward{0, 0, 0.1f / 0.016666668f};
        Particle chest, wall, late;
        // Starts 0.05 in front of the body and moves 0.1, so it crosses the surface in the first
        // frame.
        chest.position = {0, 1, bodyFront - 0.05f};
        // Starts 0.05 in front of the wall's face at 9.5, and 3 units to the side so that the
        // character isn't in its way.
        wall.position = {3, 1, 9.45f};
        // From 0.25 away it is still 0.15 off after one frame and 0.05 off after two, and lands in
        // the third.
        late.position = {0, 1, bodyFront - 0.25f};
        for (Particle* p : {&chest, &wall, &late}) {
            p->velocity = forward;
            p->startLifetime = p->remainingLifetime = 5;
        }
        // The order of the particles decides which landing is reported first, which is the one
        // thing the two cases vary.
        drops.SetParticles(c.characterFirst ? std::vector<Particle>{chest, wall, late} : std::vector<Particle>{wall, chest, late});
        testing_support::Step(world);
        ASSERT_EQ(pool->ParticleDecalDataIndex(), 2) << "both first drops landed in the first frame";
        EXPECT_FLOAT_EQ(target.CurrentLife(), 2);
        testing_support::Step(world, 2);
        EXPECT_EQ(pool->ParticleDecalDataIndex(), 3) << "the late drop splats too";
        EXPECT_FLOAT_EQ(target.CurrentLife(), 2) << "but takes no second life";
        // Clears the stage for the next case: both objects are destroyed, a frame lets that take
        // effect, and the pool is emptied so that its index counts from 0 again.
        world.Destroy(target.sceneObject());
        world.Destroy(launcher.sceneObject());
        testing_support::Step(world);
        pool->Init();
    }
}

TEST_F(ParticleLauncherTest, AnOutCharacterIsNotHitAgain) {
    // With a single life, one hit is enough to put this character out.
    CharacterControllerBase& target = Spawn({0, 0, 0}, 1);
    Spawn({5, 0, 0});
    InitAll();
    target.HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
    ASSERT_TRUE(target.IsFailed());
    ASSERT_TRUE(target.Character()->IsFailed());
    // Read after the hit that put it out, so a change can only come from the drop fired below.
    const float life = target.CurrentLife();
    // The fallen body, wherever it went, is in the line of fire.
    const Vec3 body = target.Character()->transform().position();
    ParticleLauncher& launcher = MakeLauncher(body + Vec3(0, 1, -3), body + Vec3(0, 1, 0));
    launcher.GenerateParticle();
    // Sixty frames carry a drop 6 units, twice the distance to the body.
    testing_support::Step(world, 60);
    EXPECT_FLOAT_EQ(target.CurrentLife(), life);
}

TEST_F(ParticleLauncherTest, AWallTakesTheSplatWithoutDamageAndTheLauncherGoes) {
    CharacterControllerBase& bystander = Spawn({4, 0, 0});
    InitAll();
    // The face is 9.5 units away, about 95 frames of flight, which still fits StepUntilSplat's
    // limit.
    ParticleLauncher& launcher = MakeLauncher({0, 1, 0}, {0, 1, 10});
    Ref<SceneObject> handle(launcher.sceneObject());
    launcher.GenerateParticle();
    ASSERT_GT(StepUntilSplat(), 0);
    const game::ParticleDecalData& d = pool->ParticleData()[0];
    EXPECT_NEAR(d.position.z, 9.5f, 1e-3f);
    EXPECT_NEAR(glm::dot(math::Euler(d.rotation) * Vec3(0, 0, 1), Vec3(0, 0, -1)), 1, 1e-4f) << "facing back along the shot";
    testing_support::Step(world, 6);
    EXPECT_FALSE(handle);
    EXPECT_FLOAT_EQ(bystander.CurrentLife(), 3);
}

// The tag alone doesn't make a character: the drop still splats and bursts, but the launcher isn't
// removed as it is after hitting a real character or a wall.
TEST_F(ParticleLauncherTest, ACharacterTaggedObjectWithoutABodySplatsButKeepsTheLauncher) {
    SceneObject& dummy = world.CreateObject("Dummy");
    dummy.SetTag("Character");
    dummy.transform().SetPosition({0, 1, 0});
    dummy.AddComponent<BoxCollider>().size = Vec3(1);
    ParticleLauncher& launcher = MakeLauncher({0, 1, -3}, {0, 1, 0});
    Ref<SceneObject> handle(launcher.sceneObject());
    launcher.GenerateParticle();
    ASSERT_GT(StepUntilSplat(), 0);
    EXPECT_EQ(splatter->particleCount(), 1);
    // Thirty frames are far more than the six after which a launcher would otherwise be gone.
    testing_support::Step(world, 30);
    EXPECT_TRUE(handle);
}

TEST_F(ParticleLauncherTest, DropsOfAnotherSystemLandingOnTheLauncherAreNotItsOwn) {
    // Faces away from the incoming drop and is never fired, so a splat could only come from the
    // other system.
    ParticleLauncher& launcher = MakeLauncher({0, 1, -3}, {0, 1, -6});
    Ref<SceneObject> handle(launcher.sceneObject());
    launcher.sceneObject().AddComponent<BoxCollider>().size = Vec3(1);
    SceneObject& otherSpray = world.CreateObject("OtherSpray");
    auto& other = otherSpray.AddComponent<ParticleSystem>();
    other.playOnAwake = false;
    other.collision.enabled = other.collision.sendCollisionMessages = true;
    Particle p;
    // The launcher's box reaches to z = -2.5, so at 6 units a second the drop needs 1.2 units, or
    // about 12 of the 30 frames, to land on it.
    p.position = {0, 1, -1.3f};
    p.velocity = {0, 0, -6};
    p.startLifetime = p.remainingLifetime = 5;
    other.SetParticles(std::vector<Particle>{p});
    testing_support::Step(world, 30);
    EXPECT_EQ(pool->ParticleDecalDataIndex(), 0);
    EXPECT_TRUE(handle);
}

}  // namespace
