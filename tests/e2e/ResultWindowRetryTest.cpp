// The real InGame scene between the end of a match and its result panel: the HUD's Retry button
// is on the screen after a success (the play panel shows once more with its final count), and a
// finger on it then must neither give the won stage up nor knock the winner out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/UIRect.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "engine/ui/Text.h"
#include "game/hud/InGameUiView.h"
#include "game/match/InGameController.h"
#include "game/match/StageController.h"
#include "support/HoldRivals.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace result_window_retry_test {

using namespace engine;
using game::InGameConstant;
using Status = InGameConstant::InGameStatus;

class ResultWindowRetryTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFolder store{"splat-result-window"};
    World world{testing_support::TestOptions(1)};
    ScriptedInput* input = nullptr;
    game::InGameController* controller = nullptr;
    std::vector<std::string> knockOuts;
    int sink = -1;

    void SetUp() override {
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        InputState::Of(world).SetSource(std::move(source));
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        ASSERT_TRUE(controller && controller->GetPlayerController());
        sink = Log::AddEventSink([this](std::string_view kind, std::string_view detail) {
            if (kind == game::CharacterView::kEventKnockOut) knockOuts.emplace_back(detail);
        });
        // The rivals stand where they start and never throw: the end comes when the test says.
        testing_support::HoldRivals(*controller);
        for (int i = 0; i < 120 && status() != Status::Play; ++i) world.StepFrames(1);
        ASSERT_EQ(status(), Status::Play);
    }
    void TearDown() override { Log::RemoveSink(sink); }

    Status status() const { return controller->GetGameStatus(); }
    int frame() const { return static_cast<int>(world.time().frameCount()); }
    int FramesOf(float seconds) const {
        return static_cast<int>(std::lround(seconds / world.project().headlessFrameTime));
    }
    game::InGameUiView& hud() const { return *world.FindObjectOfType<game::InGameUiView>(); }
    game::PlayerController& player() const { return *controller->GetPlayerController(); }
    Vec2 RetryButtonCentre() const {
        return hud().playRoot->transform().Find("RetryButton")->sceneObject().GetComponent<UIRect>()->ScreenRect().center();
    }
    // The mouse pressed on `at` in the next frame and released in the one after; both stepped.
    void Tap(const Vec2& at) {
        input->Add(InputEvent::MouseDown(0, at));
        input->Add(InputEvent::MouseUp(0, at), 1);
        world.StepFrames(2);
    }
    // Every rival out: the match is a success at the next step.
    void KnockOutTheRivals() {
        for (const auto& c : controller->GetCharacterControllerList())
            if (auto* npc = dynamic_cast<game::NpcController*>(c.Get())) npc->HitEvent(InGameConstant::HitEvent::AttackItem, 0);
        for (int i = 0; i < 3 && status() == Status::Play; ++i) world.StepFrames(1);
    }
};

// Taps on Retry pressed in the first frame after the success, released in the middle of the window and
// in its last frame before the result: the attempt stays won, the player stands, and the
// result panel comes at 1.5 s with "NextGame", which then moves on to stage 2.
TEST_F(ResultWindowRetryTest, RetryDuringTheSuccessWindowGivesNothingUp) {
    KnockOutTheRivals();
    ASSERT_EQ(status(), Status::Success);
    const int finish = frame();
    const int resultFrame = finish + FramesOf(game::InGameController::kSuccessResultDelay) - 1;
    const game::InGameModel* model = controller->GetInGameModel();
    ASSERT_TRUE(hud().playRoot->activeInHierarchy()) << "the final count shows with the Retry button";
    knockOuts.clear();

    const Vec2 retry = RetryButtonCentre();
    for (const int release : {finish + 2, finish + FramesOf(0.75f), resultFrame - 1}) {
        SCOPED_TRACE(testing::Message() << "released in frame " << release << " (the success in " << finish << ")");
        world.StepFrames(release - 2 - frame());
        Tap(retry);
        ASSERT_EQ(frame(), release);
        EXPECT_EQ(controller->GetInGameModel(), model) << "no new attempt";
        EXPECT_EQ(status(), Status::Success);
        EXPECT_FALSE(player().playerView->IsFailed());
        EXPECT_TRUE(knockOuts.empty()) << knockOuts.front();
    }
    world.StepFrames(resultFrame - frame());
    ASSERT_EQ(frame(), resultFrame);
    EXPECT_EQ(status(), Status::Finish);
    EXPECT_TRUE(hud().resultRoot->activeInHierarchy());
    for (int i = 0; i < FramesOf(1) && !hud().resulButton->activeInHierarchy(); ++i) world.StepFrames(1);
    ASSERT_TRUE(hud().resulButton->activeInHierarchy());
    EXPECT_EQ(hud().resulButtonText->text(), "NextGame");
    EXPECT_TRUE(knockOuts.empty()) << "the winner was never knocked out: " << knockOuts.front();
    Tap(hud().resulButton->GetComponent<UIRect>()->ScreenRect().center());
    EXPECT_EQ(controller->GetStageController()->StageId(), 2);
    EXPECT_EQ(status(), Status::Prepare);
}

// The same taps after the player is out: the play panel is gone, and nothing starts over before
// the result panel comes at 0.65 s.
TEST_F(ResultWindowRetryTest, RetryBetweenAKnockOutAndItsResultChangesNothing) {
    player().HitEvent(InGameConstant::HitEvent::AttackItem, 0);
    for (int i = 0; i < 3 && status() == Status::Play; ++i) world.StepFrames(1);
    ASSERT_EQ(status(), Status::DeathPlayer);
    const int finish = frame();
    const int resultFrame = finish + FramesOf(game::InGameController::kFailureResultDelay) - 1;
    const game::InGameModel* model = controller->GetInGameModel();
    EXPECT_FALSE(hud().playRoot->activeInHierarchy());
    knockOuts.clear();
    const Vec2 retry = RetryButtonCentre();
    Tap(retry);
    hud().OnClickRetryButton();  // as a button bound to it anywhere would
    world.StepFrames(resultFrame - 1 - frame());
    EXPECT_EQ(controller->GetInGameModel(), model);
    EXPECT_EQ(status(), Status::DeathPlayer);
    EXPECT_TRUE(knockOuts.empty());
    world.StepFrames(1);
    EXPECT_EQ(status(), Status::Finish);
    EXPECT_TRUE(hud().resultRoot->activeInHierarchy());
    EXPECT_TRUE(knockOuts.empty()) << "knocked out once, by the hit";
}

}  // namespace result_window_retry_test
