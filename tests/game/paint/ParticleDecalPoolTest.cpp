/*
 * Checks a fixed-size ring of paint splats that records collision hits and hands them to a
 * particle system for drawing. The tests feed it collision events and then compare the pool's own
 * slot records with the particles drawn from them. A hit shows up in both at once, while a change
 * to the surface under a splat is looked for after a world step. Pools are mostly built inactive
 * and then switched on, because the slot count has to be known when the pool comes to life.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/paint/ParticleDecalPool.h"
#include "support/TestWorld.h"

using namespace engine;
using game::ParticleDecalPool;

namespace {

class ParticleDecalPoolTest : public ::testing::Test {
protected:
    // The slots are already sized when this returns: the ring test finds three of them before any
    // hit, and a count of 0 has been logged as an error by then.
    ParticleDecalPool& MakePool(int maxDecals, const char* name = "Decals") {
        SceneObject& o = world.CreateObject(name);
        o.SetActive(false);  // fields first, then life
        auto& system = o.AddComponent<ParticleSystem>();
        // The system must not start by itself, so that the particle counts in the tests come from
        // the pool alone.
        system.playOnAwake = false;
        system.renderMode = ParticleRenderMode::Flat;
        auto& pool = o.AddComponent<ParticleDecalPool>();
        pool.maxDecals = maxDecals;
        o.SetActive(true);
        return pool;
    }
    // The collider is left unset, so a splat made from this event is tied to no surface unless the
    // test fills it in.
    static ParticleCollisionEvent At(const Vec3& point, const Vec3& normal = {0, 1, 0}) {
        ParticleCollisionEvent e;
        e.intersection = point;
        e.normal = normal;
        return e;
    }
    World world{testing_support::TestOptions()};
    // Both ends are the same colour, so whichever point of the gradient the pool picks, the splat
    // is exactly this red and can be compared with equality.
    const Gradient red = Gradient::Between({1, 0, 0, 1}, {1, 0, 0, 1});
};

TEST_F(ParticleDecalPoolTest, TheRingReplacesTheOldestOnceFull) {
    ParticleDecalPool& pool = MakePool(3);
    ASSERT_EQ(pool.ParticleData().size(), 3u);
    const ParticleSystem& drawn = *pool.DecalParticleSystem();
    struct Step {
        float x;
        int indexAfter;
        float slotX[3];  // where each slot's splat lies after the hit
    };
    // The index after a hit is one past the slot just written, and it stays at 3 when the ring is
    // full instead of going to 0. The wrap happens on the next hit: the fourth writes slot 0 and
    // leaves the index at 1.
    const Step steps[] = {
        {1, 1, {1, 0, 0}}, {2, 2, {1, 2, 0}}, {3, 3, {1, 2, 3}},  // filling
        {4, 1, {4, 2, 3}},                                        // the fourth overwrites the first
        {5, 2, {4, 5, 3}},                                        // and the fifth the second
    };
    int k = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("splat " + std::to_string(++k));
        pool.ParticleHit(At({s.x, 0, 0}), red);
        EXPECT_EQ(pool.ParticleDecalDataIndex(), s.indexAfter);
        // Every slot is drawn each time, the unwritten ones too.
        ASSERT_EQ(drawn.particleCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pool.ParticleData()[static_cast<std::size_t>(i)].position.x, s.slotX[i]) << "slot " << i;
            EXPECT_EQ(drawn.GetParticles()[static_cast<std::size_t>(i)].position.x, s.slotX[i]) << "drawn " << i;
        }
    }
}

TEST_F(ParticleDecalPoolTest, UnwrittenSlotsAreDrawnAsNothingAndSplatsStay) {
    ParticleDecalPool& pool = MakePool(4);
    pool.ParticleHit(At({1, 0, 1}), red);
    const ParticleSystem& drawn = *pool.DecalParticleSystem();
    ASSERT_EQ(drawn.particleCount(), 4);
    // Starts at 1 because slot 0 holds the one real splat.
    for (std::size_t i = 1; i < 4; ++i) {
        const Particle& p = drawn.GetParticles()[i];
        EXPECT_EQ(p.position, Vec3(0));
        EXPECT_EQ(p.size, 0);
        EXPECT_EQ(p.color.a, 0);
    }
    testing_support::Step(world, 600);  // ten seconds later
    ASSERT_EQ(drawn.particleCount(), 4);
    EXPECT_EQ(drawn.GetParticles()[0].position, Vec3(1, 0, 1));
    // Exact equality works although drawn colours are rounded to 8 bits, since channels of 0 and 1
    // survive the rounding unchanged.
    EXPECT_EQ(drawn.GetParticles()[0].color, (Color{1, 0, 0, 1}));
}

TEST_F(ParticleDecalPoolTest, ASplatLiesOnItsSurfaceInAGradientColourAndSize) {
    ParticleDecalPool& pool = MakePool(8);
    pool.decalSizeMin = 0.5f;
    pool.decalSizeMax = 1.5f;
    const Gradient shades = Gradient::Between({0.2f, 0.4f, 0.8f, 1}, {0.4f, 0.8f, 1, 1});
    // A level floor, a slope tilted about 30 degrees, an upright wall and a diagonal, so the
    // rotation is tried on more than the axis directions.
    const Vec3 normals[] = {{0, 1, 0}, glm::normalize(Vec3(-0.5f, 0.866f, 0)), {0, 0, -1}, glm::normalize(Vec3(1, 1, 1))};
    int slot = 0;
    for (const Vec3& n : normals) {
        SCOPED_TRACE(testing::Message() << "normal " << n.x << ", " << n.y << ", " << n.z);
        pool.ParticleHit(At({0, 1, 0}, n), shades);
        const game::ParticleDecalData& d = pool.ParticleData()[static_cast<std::size_t>(slot)];
        const Particle& p = pool.DecalParticleSystem()->GetParticles()[static_cast<std::size_t>(slot)];
        ++slot;
        // Whatever its spin, the splat's face looks along the surface normal.
        const Vec3 face = math::Euler(d.rotation) * Vec3(0, 0, 1);
        // Both vectors have length one, so a dot product of 1 means they point the same way.
        EXPECT_NEAR(glm::dot(face, n), 1, 1e-4f);
        // The spin about the normal is a whole number of degrees from 0 to 359.
        EXPECT_EQ(d.rotation.z, std::floor(d.rotation.z));
        EXPECT_GE(d.rotation.z, 0);
        EXPECT_LE(d.rotation.z, 359);
        EXPECT_EQ(p.rotation3D, d.rotation);
        EXPECT_GE(d.size, 0.5f);
        EXPECT_LE(d.size, 1.5f);
        EXPECT_EQ(p.size, d.size);
        // A colour of the gradient: between its ends in every channel, alike in its blend.
        const float t = (d.color.r - 0.2f) / 0.2f;
        // The blend is recovered from red and must explain the other channels too. A red of 0.3
        // gives t = 0.5, which calls for green 0.6 and blue 0.9; channels picked independently
        // would fail here.
        EXPECT_GE(t, -1e-4f);
        EXPECT_LE(t, 1 + 1e-4f);
        EXPECT_NEAR(d.color.g, 0.4f + 0.4f * t, 1e-4f);
        EXPECT_NEAR(d.color.b, 0.8f + 0.2f * t, 1e-4f);
        // Drawn in 8-bit colour.
        EXPECT_NEAR(p.color.g, d.color.g, 0.5f / 255);
        EXPECT_EQ(std::round(p.color.g * 255), p.color.g * 255);
    }
}

TEST_F(ParticleDecalPoolTest, DisablingClearsThePoolAndTheRingStartsAgain) {
    ParticleDecalPool& pool = MakePool(3);
    pool.ParticleHit(At({1, 0, 0}), red);
    pool.ParticleHit(At({2, 0, 0}), red);
    // Only the component is switched off, its object stays active. The checks follow without a
    // step, so the clearing has to happen inside this call.
    pool.SetEnabled(false);
    EXPECT_EQ(pool.ParticleDecalDataIndex(), 0);
    EXPECT_EQ(pool.DecalParticleSystem()->particleCount(), 0);
    for (const auto& d : pool.ParticleData()) EXPECT_EQ(d.color.a, 0);
    pool.SetEnabled(true);
    pool.ParticleHit(At({7, 0, 0}), red);
    EXPECT_EQ(pool.ParticleData()[0].position.x, 7);
    EXPECT_EQ(pool.ParticleDecalDataIndex(), 1);
}

TEST_F(ParticleDecalPoolTest, TheWorldsPoolIsTheFirstEnabledOne) {
    EXPECT_EQ(ParticleDecalPool::InWorld(world), nullptr);
    ParticleDecalPool& first = MakePool(2, "First");
    ParticleDecalPool& second = MakePool(2, "Second");
    EXPECT_EQ(ParticleDecalPool::InWorld(world), &first);
    // The pool's own enabled flag is untouched; an inactive object is enough to pass it over.
    first.sceneObject().SetActive(false);
    EXPECT_EQ(ParticleDecalPool::InWorld(world), &second);
    world.Destroy(second.sceneObject());
    testing_support::Step(world);
    // The first pool still exists here but is inactive, so it does not step in for the destroyed
    // one.
    EXPECT_EQ(ParticleDecalPool::InWorld(world), nullptr);
}

TEST_F(ParticleDecalPoolTest, APoolWithoutItsSystemOrSlotsSaysSoAndSplatsNothing) {
    // The capture has to exist before the pools do, because their errors are logged while they are
    // being set up.
    LogCapture log;
    SceneObject& bare = world.CreateObject("Bare");
    // The object is already active, so the pool comes to life inside this call and the error can
    // be checked without a step.
    auto& pool = bare.AddComponent<ParticleDecalPool>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParticleDecalPool on 'Bare': its object has no ParticleSystem to draw the splats"));
    pool.ParticleHit(At({1, 0, 0}), red);  // recorded, drawn nowhere, no crash
    EXPECT_EQ(pool.ParticleDecalDataIndex(), 1);

    // Forgets the first pool's error, so the next check can only be met by the second pool.
    log.Clear();
    ParticleDecalPool& empty = MakePool(0, "Empty");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParticleDecalPool on 'Empty': maxDecals is 0, it keeps no splats"));
    empty.ParticleHit(At({1, 0, 0}), red);
    EXPECT_EQ(empty.ParticleDecalDataIndex(), 0);
    EXPECT_EQ(empty.DecalParticleSystem()->particleCount(), 0);
}

// A wall of the stage: a box drawn by a mesh renderer, with its collider.
struct SplatWall {
    // The struct only refers to the wall and its parts, so the tests use it no further once the
    // wall is destroyed.
    SceneObject& object;
    MeshRenderer& renderer;
    BoxCollider& collider;
};
SplatWall MakeSplatWall(World& world, const char* name) {
    SceneObject& o = world.CreateObject(name);
    o.AddComponent<MeshFilter>().mesh = Mesh::Builtin("Box");
    auto& renderer = o.AddComponent<MeshRenderer>();
    auto& collider = o.AddComponent<BoxCollider>();
    return {o, renderer, collider};
}

// The splats the particle system draws in the pool's slots.
bool SplatDrawnInSlot(const ParticleDecalPool& pool, int slot) {
    const ParticleSystem& system = *pool.DecalParticleSystem();
    // A cleared pool leaves the system with no particles at all, so a slot beyond the count means
    // not drawn rather than a bad index.
    if (slot >= system.particleCount()) return false;
    const Particle& p = system.GetParticles()[static_cast<std::size_t>(slot)];
    return p.size > 0 && p.color.a > 0;
}

TEST_F(ParticleDecalPoolTest, ASplatIsDrawnOnlyWhileWhatItLiesOnIsShownAndGoesWithIt) {
    ParticleDecalPool& pool = MakePool(4);
    const SplatWall wall = MakeSplatWall(world, "Wall");
    ParticleCollisionEvent onWall = At({0, 1, -0.5f}, {0, 0, -1});
    // This ties the splat to the wall; without it the splat would count as lying on nothing known
    // and stay visible throughout.
    onWall.collider = &wall.collider;
    pool.ParticleHit(onWall, red);
    pool.ParticleHit(At({3, 0, 0}), red);  // on nothing known: always drawn
    testing_support::Step(world);
    ASSERT_TRUE(SplatDrawnInSlot(pool, 0));
    ASSERT_TRUE(SplatDrawnInSlot(pool, 1));

    struct Case {
        const char* what;
        void (*act)(const SplatWall&);
        bool drawn;
    };
    // The order matters: each case starts from the state the one before left, and every switch off
    // is undone before the next part is tried.
    const Case cases[] = {
        {"the wall's renderer switched off", [](const SplatWall& w) { w.renderer.SetEnabled(false); }, false},
        {"and on again", [](const SplatWall& w) { w.renderer.SetEnabled(true); }, true},
        {"the wall's object switched off", [](const SplatWall& w) { w.object.SetActive(false); }, false},
        {"and on again", [](const SplatWall& w) { w.object.SetActive(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(wall);
        // The pool follows the surface's state during a step, so the drawn particles are read only
        // after one.
        testing_support::Step(world);
        EXPECT_EQ(SplatDrawnInSlot(pool, 0), c.drawn);
        EXPECT_TRUE(SplatDrawnInSlot(pool, 1));
        EXPECT_EQ(pool.ParticleData()[0].position, onWall.intersection) << "hidden, not forgotten";
    }

    // The wall destroyed (a stage replaced): its splat is gone for good, the other stays.
    world.Destroy(wall.object);
    testing_support::Step(world);
    EXPECT_FALSE(SplatDrawnInSlot(pool, 0));
    EXPECT_EQ(pool.ParticleData()[0].size, 0) << "the slot is empty again";
    EXPECT_TRUE(SplatDrawnInSlot(pool, 1));
    // The surviving splat in slot 1 keeps the ring where it was; emptying slot 0 does not move the
    // index back.
    EXPECT_EQ(pool.ParticleDecalDataIndex(), 2);
}

TEST_F(ParticleDecalPoolTest, APoolWhoseSurfacesAreAllGoneStartsAgainAtItsFirstSlot) {
    ParticleDecalPool& pool = MakePool(3);
    const SplatWall wall = MakeSplatWall(world, "Wall");
    ParticleCollisionEvent onWall = At({0, 1, -0.5f}, {0, 0, -1});
    onWall.collider = &wall.collider;
    // Both splats lie on the same wall, so destroying it empties the whole pool.
    for (int i = 0; i < 2; ++i) pool.ParticleHit(onWall, red);
    testing_support::Step(world);
    ASSERT_EQ(pool.ParticleDecalDataIndex(), 2);

    world.Destroy(wall.object);
    testing_support::Step(world);
    // With no splat left the ring rewinds; otherwise the next hit would go to slot 2.
    EXPECT_EQ(pool.ParticleDecalDataIndex(), 0);
    // Unlike a pool with some splats, which also draws its empty slots as invisible particles, a
    // wholly emptied one draws none.
    EXPECT_EQ(pool.DecalParticleSystem()->particleCount(), 0) << "nothing left on the screen";
    pool.ParticleHit(At({1, 0, 0}), red);
    EXPECT_EQ(pool.ParticleData()[0].position, Vec3(1, 0, 0)) << "the next splat takes the first slot";
}

}  // namespace
