/*
 * Tests how footprints and effects remove themselves after a set time. Each test builds its
 * objects in code in a headless world and steps a number of frames, mostly worked out from seconds
 * by Frames. Where removal matters, a Ref handle that reads as false shows that the object has
 * been destroyed.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/AutoEffectDestroy.h"
#include "game/characters/Footprint.h"
#include "support/TestWorld.h"

using namespace engine;
using game::AutoEffectDestroy;
using game::Footprint;

namespace {

class FootprintTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    // Frames for `seconds` of headless time.
    int Frames(float seconds) const { return static_cast<int>(seconds / world.project().headlessFrameTime + 0.5f); }
};

TEST_F(FootprintTest, StaysOpaqueThenFadesAndIsGoneJustAfterItsLife) {
    SceneObject& o = world.CreateObject("Footprint");
    auto& renderer = o.AddComponent<MeshRenderer>();
    renderer.material().color = {0.2f, 0.4f, 0.6f, 1};
    auto& print = o.AddComponent<Footprint>();
    print.renderer = &renderer;
    Ref<SceneObject> handle(o);

    world.StepFrames(Frames(5.0f) - 2);
    EXPECT_FLOAT_EQ(renderer.material().color.a, 1);
    // This makes 315 frames, or 5.25 s, halfway through a fade from 5 s to 5.5 s. One frame of
    // that fade is 1/30 of the alpha, so the tolerance of 0.04 allows for a frame either way.
    world.StepFrames(2 + Frames(0.25f));
    ASSERT_TRUE(handle);
    EXPECT_NEAR(renderer.material().color.a, 0.5f, 0.04f);
    EXPECT_FLOAT_EQ(renderer.material().color.r, 0.2f);  // only the alpha fades
    EXPECT_FLOAT_EQ(renderer.material().color.b, 0.6f);
    world.StepFrames(Frames(0.25f) + 2);
    EXPECT_FALSE(handle);
}

TEST_F(FootprintTest, FadesEachPrintsOwnMaterial) {
    auto shared = std::make_shared<Material>();
    SceneObject& a = world.CreateObject("A");
    auto& ra = a.AddComponent<MeshRenderer>();
    ra.SetSharedMaterial(shared);
    a.AddComponent<Footprint>().renderer = &ra;
    // With no opaque time the fade starts at once, so 0.25 s is enough to see the print's alpha
    // drop while the shared material keeps its own.
    a.GetComponent<Footprint>()->aliveTime = 0;
    world.StepFrames(Frames(0.25f));
    EXPECT_LT(ra.material().color.a, 1);
    EXPECT_FLOAT_EQ(shared->color.a, 1);
}

TEST_F(FootprintTest, EffectIsRemovedWithItsParentRootAfterTheParticleDuration) {
    SceneObject& parent = world.CreateObject("EffectRoot");
    SceneObject& effect = world.CreateObject("Effect", &parent);
    effect.SetActive(false);
    auto& particles = effect.AddComponent<ParticleSystem>();
    particles.duration = 2;
    auto& destroyer = effect.AddComponent<AutoEffectDestroy>();
    destroyer.particle = &particles;
    destroyer.parentRoot = &parent;
    Ref<SceneObject> parentHandle(parent), effectHandle(effect);

    world.StepFrames(Frames(1));  // the clock starts when the effect first becomes active
    effect.SetActive(true);
    // The second spent inactive does not count: the effect is still there 118 frames after its
    // activation and gone, parent included, after 121.
    world.StepFrames(Frames(2) - 2);
    EXPECT_TRUE(effectHandle);
    EXPECT_TRUE(parentHandle);
    world.StepFrames(3);
    EXPECT_FALSE(effectHandle);
    EXPECT_FALSE(parentHandle);
}

TEST_F(FootprintTest, EffectWithoutAParticleSystemStays) {
    SceneObject& effect = world.CreateObject("Effect");
    effect.AddComponent<AutoEffectDestroy>();
    Ref<SceneObject> handle(effect);
    world.StepFrames(Frames(10));
    EXPECT_TRUE(handle);
}

}  // namespace
