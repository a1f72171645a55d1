// The real InGame scene: the drops of every ball's splash leave splats in their thrower's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/CharacterView.h"
#include "game/match/InGameController.h"
#include "game/paint/ParticleDecalPool.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class SplatsInGameTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFolder store{"splat-splats"};
};

// How much of `paint` a splat colour is, when it is a shade of it (0 when it is not).
float ShadeOf(const Color& splat, const Color& paint) {
    const float k = paint.g > 0.1f ? splat.g / paint.g : splat.r / paint.r;
    const bool same = std::abs(splat.r - paint.r * k) < 0.01f && std::abs(splat.g - paint.g * k) < 0.01f &&
                      std::abs(splat.b - paint.b * k) < 0.01f;
    return same ? k : 0;
}

TEST_F(SplatsInGameTest, TheRivalsThrowsLeaveSplatsInTheirColoursOnTheFloor) {
    World world(testing_support::TestOptions(4));
    InputState::Of(world).SetSource(std::make_unique<ScriptedInput>());  // the player stands; the rivals play
    world.LoadScene("InGame");
    auto* controller = world.FindObjectOfType<game::InGameController>();
    ASSERT_NE(controller, nullptr);
    auto* pool = world.FindObjectOfType<game::ParticleDecalPool>();
    ASSERT_NE(pool, nullptr) << "the scene holds the pool";
    ASSERT_EQ(game::ParticleDecalPool::InWorld(world), pool);
    ASSERT_NE(pool->DecalParticleSystem(), nullptr);
    EXPECT_EQ(pool->DecalParticleSystem()->renderMode, ParticleRenderMode::Flat);

    std::vector<Color> paints;
    for (const auto& c : controller->GetCharacterControllerList())
        if (c.Get() && c.Get()->Character()) paints.push_back(c.Get()->Character()->BallColor());
    ASSERT_EQ(paints.size(), 5u);

    const int frames = static_cast<int>(40 / world.project().headlessFrameTime);
    for (int i = 0; i < frames && pool->ParticleDecalDataIndex() < 20; ++i) world.StepFrame(world.project().headlessFrameTime);
    const int splats = pool->ParticleDecalDataIndex();
    ASSERT_GE(splats, 20) << "the rivals' balls have burst by now";
    for (int i = 0; i < splats; ++i) {
        SCOPED_TRACE(i);
        const game::ParticleDecalData& d = pool->ParticleData()[static_cast<std::size_t>(i)];
        float shade = 0;
        for (const Color& paint : paints) shade = std::max(shade, ShadeOf(d.color, paint));
        EXPECT_GE(shade, 0.88f - 1e-3f) << "a shade of a thrower's paint";
        EXPECT_LE(shade, 1 + 1e-3f);
        EXPECT_FLOAT_EQ(d.color.a, 1);
        EXPECT_GE(d.size, pool->decalSizeMin);
        EXPECT_LE(d.size, pool->decalSizeMax);
        // Stages are made of level floors and upright walls: a splat faces up or sideways.
        const Vec3 face = math::Euler(d.rotation) * Vec3(0, 0, 1);
        EXPECT_TRUE(std::abs(face.y - 1) < 1e-3f || std::abs(face.y) < 1e-3f) << face.x << ", " << face.y << ", " << face.z;
    }
}

}  // namespace
