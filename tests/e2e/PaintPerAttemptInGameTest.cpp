// The real InGame scene: paint belongs to its attempt. The first frame of the next stage and of
// a retry shows no splat and no ink of the attempt before.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/ink/InkCanvas.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/CharacterView.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "game/match/InGameController.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"
#include "game/paint/ParticleDecalPool.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace paint_per_attempt_testing {
using namespace engine;

using Status = game::InGameConstant::InGameStatus;
using Button = game::InGameConstant::ButtonType;

class PaintPerAttemptInGameTest : public ::testing::Test {
protected:
    PaintPerAttemptInGameTest() {
        InputState::Of(world).SetSource(std::make_unique<ScriptedInput>());  // the player stands; the rivals play
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        pool = world.FindObjectOfType<game::ParticleDecalPool>();
        if (!controller || !controller->GetPlayerController() || !pool || !pool->DecalParticleSystem())
            throw std::runtime_error("the InGame scene did not set up a match with its splat pool");
    }

    // Splats the renderer would draw now.
    int DrawnSplats() const {
        int n = 0;
        for (const Particle& p : pool->DecalParticleSystem()->GetParticles()) n += p.size > 0 && p.color.a > 0;
        return n;
    }
    // Texels painted on any ink canvas of the scene (the stage's floors and walls, the bodies).
    int PaintedTexels() {
        int n = 0;
        for (InkCanvas* canvas : world.FindObjectsOfType<InkCanvas>()) {
            const Texture& t = canvas->texture();
            for (int y = 0; y < t.height(); ++y)
                for (int x = 0; x < t.width(); ++x) {
                    const Color c = t.GetPixel(x, y);
                    n += std::abs(c.r - canvas->clearColor.r) + std::abs(c.g - canvas->clearColor.g) +
                             std::abs(c.b - canvas->clearColor.b) + std::abs(c.a - canvas->clearColor.a) >
                         1e-3f;
                }
        }
        return n;
    }
    // Plays until the rivals' balls have left `splats` splats (and some ink), or the attempt ends.
    void PlayUntilPainted(int splats) {
        const int frames = static_cast<int>(40 / world.project().headlessFrameTime);
        for (int i = 0; i < frames && (DrawnSplats() < splats || PaintedTexels() == 0); ++i) {
            testing_support::Step(world);
            if (controller->GetGameStatus() == Status::Finish) break;
        }
    }
    void Frame() { testing_support::Step(world); }

    testing_support::ScopedStoreFolder store{"splat-paint-per-attempt"};
    World world{testing_support::TestOptions(4)};
    game::InGameController* controller = nullptr;
    game::ParticleDecalPool* pool = nullptr;
};

TEST_F(PaintPerAttemptInGameTest, TheFirstFrameOfTheNextStageAndOfARetryHoldsNoPaintOfTheAttemptBefore) {
    ASSERT_EQ(controller->GetStageController()->StageId(), 1);
    PlayUntilPainted(5);
    ASSERT_EQ(controller->GetGameStatus(), Status::Play);
    ASSERT_GE(DrawnSplats(), 5) << "the rivals' balls have burst on stage 1";
    ASSERT_GT(PaintedTexels(), 0);

    // The player steps onto the goal and wins; the result button goes on to stage 2.
    SceneObject* goal = world.FindWithTag("Goal");
    ASSERT_NE(goal, nullptr);
    controller->GetPlayerController()->playerView->transform().SetPosition(goal->transform().position());
    for (int i = 0; i < 300 && controller->GetGameStatus() != Status::Finish; ++i) Frame();
    ASSERT_EQ(controller->GetGameStatus(), Status::Finish);
    ASSERT_TRUE(controller->GetPlayerController()->IsGoaled());
    ASSERT_GT(DrawnSplats(), 0);
    controller->OnClickButton(Button::NextGame);
    Frame();
    ASSERT_EQ(controller->GetStageController()->StageId(), 2);
    EXPECT_EQ(DrawnSplats(), 0) << "stage 2's first frame";
    EXPECT_EQ(pool->ParticleDecalDataIndex(), 0) << "the pool starts its ring again";
    EXPECT_EQ(PaintedTexels(), 0);

    // Stage 2: paint again, then the Retry button.
    PlayUntilPainted(5);
    ASSERT_GT(DrawnSplats(), 0);
    ASSERT_GT(PaintedTexels(), 0);
    controller->OnClickButton(Button::Retry);
    Frame();
    EXPECT_EQ(controller->GetStageController()->StageId(), 2);
    EXPECT_EQ(DrawnSplats(), 0) << "the retry's first frame";
    EXPECT_EQ(PaintedTexels(), 0);
}

}  // namespace paint_per_attempt_testing
