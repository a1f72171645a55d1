/*
 * Bursts paint splashes over floors built in a bare world and reads back what the decal pool
 * recorded. MakePool, MakeFloor and Splash add the pieces to one shared world, and each test then
 * steps that world so the drops can fall, collide and leave their entries. The pool's index serves
 * as the number of splats, so it is read only after the stepping.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneLoader.h"
#include "game/paint/PaintExplosionEffect.h"
#include "game/paint/ParticleDecalPool.h"
#include "game/paint/SplatOnCollision.h"
#include "support/TestWorld.h"

using namespace engine;
using game::ParticleDecalPool;
using game::SplatOnCollision;

namespace {

const Color kGreen{0, 0.620f, 0.451f, 1};

// The paint ball's splash as the game copies it, bursting over a floor of the given tilt.
class SplatOnCollisionTest : public ::testing::Test {
protected:
    ParticleDecalPool& MakePool(int maxDecals = 100) {
        SceneObject& o = world.CreateObject("Decals");
        // Kept inactive while it is put together, so the render mode, playOnAwake and maxDecals
        // are all set before the object becomes active.
        o.SetActive(false);
        auto& drawn = o.AddComponent<ParticleSystem>();
        drawn.renderMode = ParticleRenderMode::Flat;
        drawn.playOnAwake = false;
        auto& pool = o.AddComponent<ParticleDecalPool>();
        pool.maxDecals = maxDecals;
        o.SetActive(true);
        return pool;
    }
    SceneObject& MakeFloor(float tiltDegrees, const char* layer = "Paint") {
        SceneObject& f = world.CreateObject("Floor");
        f.SetLayer(*world.project().LayerIndex(layer));
        f.transform().SetEulerAngles({tiltDegrees, 0, 0});
        auto& box = f.AddComponent<BoxCollider>();
        box.size = {20, 1, 20};
        // Half a unit down for a box one unit thick: the top face runs through the object's
        // origin, and still does when the object is tilted about it.
        box.center = {0, -0.5f, 0};
        return f;
    }
    SceneObject& Splash(const Vec3& at, const Color& color) {
        auto prefab = world.resources().Load<Prefab>("prefabs/PaintSplash");
        SceneObject& s = world.Instantiate(prefab->root());
        s.GetComponent<game::PaintExplosionEffect>()->SetColor(color);
        s.transform().SetPosition(at);
        return s;
    }
    World world{testing_support::TestOptions()};
};

TEST_F(SplatOnCollisionTest, ASplashsDropsLeaveSplatsInItsColourLyingOnTheSlope) {
    struct Case {
        float tilt;
    };
    for (const Case c : {Case{0}, Case{20}, Case{-35}}) {
        SCOPED_TRACE(testing::Message() << "tilt " << c.tilt);
        ParticleDecalPool& pool = MakePool();
        SceneObject& floor = MakeFloor(c.tilt);
        const Vec3 up = floor.transform().up();
        Splash(Vec3(0, 0.02f, 0), kGreen);
        testing_support::Step(world, 90);
        const int splats = pool.ParticleDecalDataIndex();
        EXPECT_GE(splats, 10) << "most of the drops land within a second and a half";
        for (int i = 0; i < splats; ++i) {
            const game::ParticleDecalData& d = pool.ParticleData()[static_cast<std::size_t>(i)];
            // Both vectors have length one, so the dot product reaches 1 only when the splat faces
            // straight out of the floor; 1e-3 allows about 2.6 degrees.
            EXPECT_NEAR(glm::dot(math::Euler(d.rotation) * Vec3(0, 0, 1), up), 1, 1e-3f) << "splat " << i;
            EXPECT_NEAR(glm::dot(d.position, up), 0, 5e-3f) << "on the surface";
            // The thrower's colour in the template's shades (white to 0.88 of it).
            const float k = d.color.g / kGreen.g;
            EXPECT_GE(k, 0.88f - 1e-4f);
            EXPECT_LE(k, 1 + 1e-4f);
            EXPECT_NEAR(d.color.r, 0, 1e-4f);
            // One factor has to explain both channels: at k = 0.88 green is 0.546 and blue must be
            // 0.397.
            EXPECT_NEAR(d.color.b, kGreen.b * k, 1e-4f);
            EXPECT_FLOAT_EQ(d.color.a, 1);
        }
        // The next tilt needs an empty pool and no older floor in the way of its drops.
        for (SceneObject* o : {&pool.sceneObject(), &floor}) world.Destroy(*o);
        testing_support::Step(world, 30);  // the splash has gone too
    }
}

TEST_F(SplatOnCollisionTest, DropsLeaveNoSplatOnLayersTheyDoNotMeetNorWithoutAPool) {
    ParticleDecalPool& pool = MakePool();
    MakeFloor(0, "Character");
    Splash(Vec3(0, 0.02f, 0), kGreen);
    testing_support::Step(world, 90);
    EXPECT_EQ(pool.ParticleDecalDataIndex(), 0);

    world.Destroy(pool.sceneObject());
    MakeFloor(0, "Stage");
    SceneObject& lonely = Splash(Vec3(0, 0.02f, 0), kGreen);
    // A Ref turns false once its component is destroyed, so the last check shows that the splash
    // still ended by itself.
    const Ref<SplatOnCollision> splat(lonely.GetComponentInChildren<SplatOnCollision>());
    testing_support::Step(world, 90);  // lands with nowhere to splat: nothing happens
    EXPECT_FALSE(splat);
}

TEST_F(SplatOnCollisionTest, APoolNamedByTheSceneWinsOverTheWorldsFirst) {
    ParticleDecalPool& first = MakePool();
    ParticleDecalPool& named = MakePool();
    MakeFloor(0);
    SceneObject& s = Splash(Vec3(0, 0.02f, 0), kGreen);
    // Set before the first step, so the reference is in place before any drop can land.
    s.GetComponentInChildren<SplatOnCollision>()->dropletDecalPool = &named;
    testing_support::Step(world, 90);
    EXPECT_EQ(first.ParticleDecalDataIndex(), 0);
    EXPECT_GT(named.ParticleDecalDataIndex(), 0);
}

}  // namespace
