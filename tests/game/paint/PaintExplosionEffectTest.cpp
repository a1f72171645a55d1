/*
 * Checks how an effect tints the gradients of its particle systems with a paint colour. Each test
 * builds a system under the splash object, hands it to one of the effect's three fields, calls
 * SetColor and reads the gradient back from that same system. The second colour key takes the
 * paint, the first stays, and a gradient too short to have a second key is left as it was.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/paint/PaintExplosionEffect.h"
#include "support/TestWorld.h"

using namespace engine;
using game::PaintExplosionEffect;

namespace {

const Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kPaint{1, 0.2f, 0.1f, 1};

class PaintExplosionEffectTest : public ::testing::Test {
protected:
    // Only creates the system as a child of the splash; the effect doesn't know it until a test
    // assigns it to one of its fields.
    ParticleSystem& AddSystem(const char* name, std::vector<GradientColorKey> keys) {
        SceneObject& o = world.CreateObject(name, splash);
        auto& p = o.AddComponent<ParticleSystem>();
        p.colorOverLifetime.enabled = true;
        p.colorOverLifetime.gradient.colorKeys = std::move(keys);
        // Alpha 1 at time 0, fading to alpha 0 at time 1.
        p.colorOverLifetime.gradient.alphaKeys = {{1, 0}, {0, 1}};
        return p;
    }
    World world{testing_support::TestOptions()};
    // The order of these members matters: splash is created in world, and effect is added to
    // splash.
    SceneObject* splash = &world.CreateObject("Splash");
    PaintExplosionEffect& effect = splash->AddComponent<PaintExplosionEffect>();
};

TEST_F(PaintExplosionEffectTest, EndColourBecomesThePaintAndTheRestStays) {
    ParticleSystem& burst = AddSystem("Burst", {{Color::White(), 0}, {kGrey, 1}});
    effect.explosionWater = &burst;
    effect.SetColor(kPaint);
    const Gradient& g = burst.colorOverLifetime.gradient;
    ASSERT_EQ(g.colorKeys.size(), 2u);
    EXPECT_EQ(g.colorKeys[0].color, Color::White());
    EXPECT_FLOAT_EQ(g.colorKeys[0].time, 0);
    EXPECT_EQ(g.colorKeys[1].color, kPaint);
    EXPECT_FLOAT_EQ(g.colorKeys[1].time, 1);
    ASSERT_EQ(g.alphaKeys.size(), 2u);
    EXPECT_FLOAT_EQ(g.alphaKeys[0].alpha, 1);
    EXPECT_FLOAT_EQ(g.alphaKeys[1].alpha, 0);
}

TEST_F(PaintExplosionEffectTest, KeysBeyondTheSecondAreDropped) {
    ParticleSystem& drops = AddSystem("Drops", {{Color::White(), 0}, {kGrey, 0.5f}, {Color::Black(), 1}});
    effect.splash = &drops;
    effect.SetColor(kPaint);
    const Gradient& g = drops.colorOverLifetime.gradient;
    ASSERT_EQ(g.colorKeys.size(), 2u);
    EXPECT_EQ(g.colorKeys[1].color, kPaint);
    // The recoloured key keeps its own time of 0.5 even though it is now the last one; it isn't
    // moved to the end.
    EXPECT_FLOAT_EQ(g.colorKeys[1].time, 0.5f);
}

TEST_F(PaintExplosionEffectTest, RecoloursOnlyTheSystemsItHas) {
    ParticleSystem& trail = AddSystem("Trail", {{Color::White(), 0}, {kGrey, 1}});
    effect.liquidTrail = &trail;
    effect.SetColor(kPaint);  // explosionWater and splash are missing: skipped
    EXPECT_EQ(trail.colorOverLifetime.gradient.colorKeys[1].color, kPaint);
}

TEST_F(PaintExplosionEffectTest, GradientWithTooFewKeysIsReportedAndLeftAlone) {
    ParticleSystem& burst = AddSystem("Burst", {{kGrey, 0}});
    effect.explosionWater = &burst;
    // Capturing has to start before SetColor, which reports the short gradient.
    LogCapture log;
    effect.SetColor(kPaint);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "needs at least two colour keys"));
    EXPECT_EQ(burst.colorOverLifetime.gradient.colorKeys[0].color, kGrey);
}

}  // namespace
