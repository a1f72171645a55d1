/*
 * Steps particle systems through a world at 0.1 s a frame and checks counts, colours and play
 * state against times worked out by hand. Systems start with an emission rate of 0, so that a test
 * sees just the particles it asks for through Emit, Play or SetParticles. Lifetimes and durations
 * are chosen so that the frame counts fall on either side of the moment a particle dies or
 * emission ends.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& root = world.CreateObject("Splash");
    ParticleSystem& Make(SceneObject& o, bool playOnAwake = false) {
        // Fields first, then life: made inactive so OnEnable sees them.
        o.SetActive(false);
        ParticleSystem& p = o.AddComponent<ParticleSystem>();
        p.playOnAwake = playOnAwake;
        p.emission.rateOverTime = 0;
        o.SetActive(true);
        return p;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.StepFrame(0.1f);
    }
};

TEST_F(ParticleSystemTest, EmitMakesParticlesWithTheStartValuesAndTheyDie) {
    ParticleSystem& ps = Make(root);
    ps.startColor = {1, 0, 0, 1};
    ps.startSize = 0.5f;
    ps.startLifetime = 1;
    ps.startSpeed = 2;
    ps.maxParticles = 3;
    ps.Emit(5);
    ASSERT_EQ(ps.particleCount(), 3);  // capped
    EXPECT_FALSE(ps.isPlaying());
    for (const Particle& p : ps.GetParticles()) {
        EXPECT_EQ(p.color, (Color{1, 0, 0, 1}));
        EXPECT_FLOAT_EQ(p.size, 0.5f);
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
    }
    // Five frames are 0.5 s, so at speed 2 a particle has gone about 1 unit; the six frames
    // further down reach 1.1 s, past the lifetime of 1.
    Frames(5);
    EXPECT_EQ(ps.particleCount(), 3);
    EXPECT_GT(glm::length(ps.GetParticles()[0].position), 0.9f);  // moved about 1 unit
    Frames(6);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ColourOverLifetimeTintsByAge) {
    ParticleSystem& ps = Make(root);
    ps.startLifetime = 1;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.gradient = Gradient::Between({1, 1, 1, 1}, {0, 0, 0, 0});
    ps.Emit(1);
    // Half of the 1 s lifetime, so the gradient is read at its middle, 0.5 in each channel.
    Frames(5);
    const Color c = ps.GetParticles().at(0).color;
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, PlayEmitsOverTheDurationThenStopsWithoutLoop) {
    ParticleSystem& ps = Make(root);
    ps.loop = false;
    ps.duration = 1;
    ps.startLifetime = 0.5f;
    ps.emission.rateOverTime = 10;
    ps.emission.bursts = {{0.0f, 4}};
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 5);  // the burst and 0.1 s of rate
    // Now at 1.1 s, past the duration of 1 but within 0.5 s of the last emission, which is why the
    // system still plays without emitting.
    Frames(10);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());  // its last particles still live
    Frames(6);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, StopWithChildrenStopsEmittingAndKeepsLiveParticles) {
    ParticleSystem& parent = Make(root, true);
    SceneObject& childObject = world.CreateObject("Drops", &root);
    ParticleSystem& child = Make(childObject, true);
    EXPECT_TRUE(parent.isPlaying());  // playOnAwake
    EXPECT_TRUE(child.isPlaying());
    parent.emission.rateOverTime = child.emission.rateOverTime = 20;
    Frames(2);
    const int alive = child.particleCount();
    EXPECT_GT(alive, 0);
    parent.Stop(false);
    EXPECT_FALSE(parent.isPlaying());
    EXPECT_TRUE(child.isPlaying());
    // The parent has already stopped, yet the call still has to reach the child.
    parent.Stop(true);
    EXPECT_FALSE(child.isPlaying());
    EXPECT_EQ(child.particleCount(), alive);
    Frames(1);
    EXPECT_EQ(child.particleCount(), alive);  // no new ones
    parent.Play(true);
    EXPECT_TRUE(child.isPlaying());
    parent.Stop(true, /*clear=*/true);
    EXPECT_EQ(child.particleCount(), 0);
}

TEST_F(ParticleSystemTest, SetParticlesReplacesAndDropsDeadOnes) {
    ParticleSystem& ps = Make(root);
    Particle live;
    live.position = {1, 2, 3};
    Particle dead;
    // A remaining lifetime of 0 counts as dead, so the middle entry is dropped and the second
    // `live` moves up to index 1.
    dead.remainingLifetime = 0;
    ps.SetParticles({live, dead, live});
    ASSERT_EQ(ps.particleCount(), 2);
    EXPECT_EQ(ps.GetParticles()[1].position, (Vec3{1, 2, 3}));
}

}  // namespace
