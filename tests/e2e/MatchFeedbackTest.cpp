// What the player reads at a glance on the real InGame scene: the aiming aids on the player's
// body (and on no rival's).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/LineRenderer.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/hud/InGameUiView.h"
#include "game/hud/LifeIcon.h"
#include "game/hud/LifeUiView.h"
#include "game/hud/MatchFeedbackView.h"
#include "engine/platform/DeviceServices.h"
#include "game/match/InGameController.h"
#include "game/storage/SaveData.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace match_feedback_test {

using namespace engine;
using Status = game::InGameConstant::InGameStatus;

class MatchFeedbackTest : public ::testing::Test {
protected:
    MatchFeedbackTest() {
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        InputState::Of(world).SetSource(std::move(source));
        InputState::Of(world).SetMouseIsFinger(true);
    }

    // The match on the stage saved as the one to play (none saved: stage 1).
    void Load(int savedStage = 0) {
        if (savedStage > 0) {
            templates::SaveData save;
            save.stageGroupId = savedStage;
            ASSERT_TRUE(save.Save());
        }
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        if (!controller || !controller->GetPlayerController()) throw std::runtime_error("the InGame scene did not set up a match");
    }
    SceneObject& Hud(const std::string& path) const {
        Transform* t = world.FindObjectOfType<game::InGameUiView>()->transform().Find(path);
        if (!t) throw std::runtime_error("no HUD object " + path);
        return t->sceneObject();
    }

    void StepToPlay() {
        if (!controller) Load();
        for (int i = 0; i < 120 && controller->GetGameStatus() != Status::Play; ++i) world.StepFrames(1);
        ASSERT_EQ(controller->GetGameStatus(), Status::Play);
    }
    game::CharacterView& PlayerBody() const { return *controller->GetPlayerController()->playerView; }

    testing_support::ScopedStoreFolder store{"splat-match-feedback"};
    World world{testing_support::TestOptions(1)};
    ScriptedInput* input = nullptr;
    game::InGameController* controller = nullptr;
};

TEST_F(MatchFeedbackTest, TheRangeRingAndTheThrowLineShowOnThePlayerAndNoAimingAidOnARival) {
    StepToPlay();
    game::CharacterView& player = PlayerBody();
    // A finger drags up: the player runs and aims ahead.
    const Vec2 down{540, 500};
    input->Add(InputEvent::MouseDown(0, down));
    world.StepFrames(2);
    input->Add(InputEvent::MouseMove(down + Vec2(0, 200)));
    bool rivalAidSeen = false;
    for (int frame = 0; frame < 300; ++frame) {
        world.StepFrames(1);
        if (frame == 30) {
            SCOPED_TRACE("while the player runs");
            ASSERT_TRUE(player.attackRange->activeInHierarchy()) << "the range ring is shown";
            const Vec3 scale = player.attackRange->transform().localScale();
            EXPECT_FLOAT_EQ(scale.x, controller->GetPlayerController()->maxAttackRange);
            ASSERT_TRUE(player.attackLine);
            EXPECT_TRUE(player.attackLine->sceneObject().activeInHierarchy()) << "the throw line is drawn";
            EXPECT_EQ(player.attackLine->positionCount(), 12);
        }
        for (const auto& c : controller->GetCharacterControllerList()) {
            if (c.Get() == controller->GetPlayerController()) continue;
            const game::CharacterView& rival = *c->playerView;
            if (rival.attackRange->activeInHierarchy() ||
                (rival.throwPointer && rival.throwPointer->activeInHierarchy()) ||
                (rival.attackLine && rival.attackLine->sceneObject().activeInHierarchy()))
                rivalAidSeen = true;
        }
    }
    EXPECT_FALSE(rivalAidSeen) << "a rival's range ring, throw pointer or line was shown";
}

TEST_F(MatchFeedbackTest, AFlickShowsThePlayerTheThrowPointerAlongTheThrow) {
    StepToPlay();
    game::CharacterView& player = PlayerBody();
    ASSERT_TRUE(player.throwPointer);
    EXPECT_FALSE(player.throwPointer->activeInHierarchy());
    // A quick flick straight up: a throw.
    const Vec2 down{540, 500};
    input->Add(InputEvent::MouseDown(0, down));
    world.StepFrames(1);
    input->Add(InputEvent::MouseMove(down + Vec2(0, 300)));
    world.StepFrames(3);
    input->Add(InputEvent::MouseUp(0, down + Vec2(0, 300)));
    bool shown = false;
    for (int frame = 0; frame < 90 && !shown; ++frame) {
        world.StepFrames(1);
        shown = player.throwPointer->activeInHierarchy();
    }
    EXPECT_TRUE(shown) << "the pointer shows where the ball went";
}

TEST_F(MatchFeedbackTest, TheStageNumberReadsOnThePreparePanelAndOnThePlayPanel) {
    Load(3);
    const char* const panels[] = {"PreparePanel", "PlayPanel"};
    for (const char* panel : panels) {
        SCOPED_TRACE(panel);
        SceneObject& root = Hud(panel);
        for (int i = 0; i < 150 && !root.activeInHierarchy(); ++i) world.StepFrames(1);
        ASSERT_TRUE(root.activeInHierarchy());
        world.StepFrames(1);
        SceneObject& label = Hud(std::string(panel) + "/StageNumber");
        EXPECT_TRUE(label.activeInHierarchy());
        const Text* text = label.GetComponent<Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "Stage 3");
        EXPECT_GE(text->fontSize, 48);
        EXPECT_GT(text->outlineWidth, 0);
    }
}

TEST_F(MatchFeedbackTest, ThePlayersLivesShowOverThePlayerOnScreenAndALostLifeDarkens) {
    StepToPlay();
    // A player with two lives, from the next attempt on.
    game::PlayerController& player = *controller->GetPlayerController();
    player.startLife = 2;
    world.FindObjectOfType<game::InGameUiView>()->OnClickRetryButton();
    world.StepFrames(1);
    StepToPlay();
    world.StepFrames(5);
    game::LifeUiView& row = *Hud("PlayPanel/PlayerLife").GetComponent<game::LifeUiView>();
    const int lives = 2;
    ASSERT_EQ(static_cast<int>(row.iconList.size()), lives);
    for (const auto& icon : row.iconList) {
        EXPECT_TRUE(icon->sceneObject().activeInHierarchy());
        EXPECT_FALSE(icon->IsDamaged());
    }
    // Over the player's head on the screen.
    const Camera* camera = Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    const Vec3 head = camera->WorldToScreenPoint(player.playerView->transform().position() + Vec3(0, 1.4f, 0));
    const Vec3 at = row.positionRoot->transform().position();
    EXPECT_NEAR(at.x, head.x, 2);
    EXPECT_NEAR(at.y, head.y, 2);

    player.HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
    world.StepFrames(1);
    EXPECT_FALSE(row.iconList[0]->IsDamaged()) << "the life left stays white";
    EXPECT_TRUE(row.iconList[1]->IsDamaged()) << "the lost life darkens";
    EXPECT_TRUE(row.iconList[1]->sceneObject().activeInHierarchy());
}

TEST_F(MatchFeedbackTest, GoShowsTheMomentPlayStartsAfterThePreparePanelAndThenGoes) {
    Load();
    SceneObject& go = Hud("Feedback/Go");
    SceneObject& prepare = Hud("PreparePanel");
    bool prepared = false;
    int frame = 0;
    for (; frame < 150 && controller->GetGameStatus() != Status::Play; ++frame) {
        world.StepFrames(1);
        prepared = prepared || prepare.activeInHierarchy();
        if (controller->GetGameStatus() != Status::Play) {
            EXPECT_FALSE(go.activeInHierarchy()) << "frame " << frame;
        }
    }
    ASSERT_TRUE(prepared);
    ASSERT_EQ(controller->GetGameStatus(), Status::Play);
    EXPECT_TRUE(go.activeInHierarchy()) << "in the frame play starts";
    EXPECT_EQ(go.GetComponent<Text>()->text(), "Go!");
    EXPECT_GE(go.GetComponent<Text>()->fontSize, 48);
    world.StepFrames(30);  // half a second
    EXPECT_TRUE(go.activeInHierarchy());
    world.StepFrames(30);
    EXPECT_FALSE(go.activeInHierarchy()) << "gone within a second";
}

TEST_F(MatchFeedbackTest, AKnockOutPopsUpOutOverTheCharacterAndTheHitFlashesTheBodyAndThePlayersHitVibrates) {
    StepToPlay();
    game::MatchFeedbackView& feedback = *Hud("Feedback").GetComponent<game::MatchFeedbackView>();
    SceneObject& layer = Hud("Feedback");
    const auto shown = [&layer](const std::string& name) {
        std::vector<SceneObject*> found;
        for (std::size_t i = 0; i < layer.transform().childCount(); ++i) {
            SceneObject& child = layer.transform().GetChild(i).sceneObject();
            if (child.name().starts_with(name) && child.activeInHierarchy()) found.push_back(&child);
        }
        return found;
    };
    const std::vector<int>& vibrations = DeviceServices::Of(world).vibrations();
    const std::size_t vibrationsBefore = vibrations.size();
    EXPECT_EQ(feedback.LivePopups(), 0);

    // A rival is hit and knocked out: a flash over its body and "Out!" over its head, no vibration.
    game::CharacterControllerBase& rival = *controller->GetCharacterControllerList()[1];
    rival.HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
    ASSERT_TRUE(rival.IsFailed());
    world.StepFrames(1);
    const std::vector<SceneObject*> outs = shown("OutTemplate");
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0]->GetComponent<Text>()->text(), "Out!");
    EXPECT_EQ(shown("FlashTemplate").size(), 1u);
    const Camera* camera = Camera::Main(world);
    const Vec3 over = camera->WorldToScreenPoint(rival.playerView->transform().position() + Vec3(0, 2, 0));
    EXPECT_NEAR(outs[0]->transform().position().x, over.x, 20);
    EXPECT_NEAR(outs[0]->transform().position().y, over.y, 40);
    EXPECT_EQ(vibrations.size(), vibrationsBefore) << "a rival's hit does not shake the phone";

    // The flash is brief, the pop-up rises for a second and goes.
    world.StepFrames(15);
    EXPECT_TRUE(shown("FlashTemplate").empty());
    ASSERT_EQ(shown("OutTemplate").size(), 1u);
    EXPECT_GT(shown("OutTemplate")[0]->transform().position().y, outs[0]->transform().position().y - 1) << "it rises";
    world.StepFrames(60);
    EXPECT_TRUE(shown("OutTemplate").empty());
    EXPECT_EQ(feedback.LivePopups(), 0);

    // The player's hit vibrates the device once.
    controller->GetPlayerController()->HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
    world.StepFrames(1);
    ASSERT_EQ(vibrations.size(), vibrationsBefore + 1);
    EXPECT_EQ(vibrations.back(), feedback.vibrateMilliseconds);
    EXPECT_EQ(shown("OutTemplate").size(), 1u);
}

}  // namespace match_feedback_test
