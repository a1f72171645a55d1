// The title's Match button and its stage list, from the scene files, headless, driven by a finger:
// Match plays the saved stage; the list locks the stages beyond it, and a stage chosen from it
// starts the match on that stage without setting the saved progress back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/characters/NpcController.h"
#include "game/match/InGameController.h"
#include "game/match/StageController.h"
#include "game/shell/TitleScene.h"
#include "game/storage/SaveData.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace stage_list_test {

// Each test starts on the title with stage 3 saved in a store folder of its own, and taps buttons
// through scripted input at the centre of their screen rectangles. Frames are stepped by hand, so
// a tap takes effect only as Frame runs. Results are read from two places: the stage the running
// match reports and the stage a fresh load of the save gives, which lets a test tell playing a
// stage from saving it.
class StageListTest : public ::testing::Test {
protected:
    static constexpr int kSaved = 3;
    // Read while the fixture is built, before SetUp loads a scene, so TearDown has the earlier
    // level to put back.
    const engine::LogLevel previousFilter = engine::Log::Filter();  // the registry lowers it
    // Declared before the world and therefore destroyed after it: the store folder outlasts
    // everything the world holds.
    testing_support::ScopedStoreFolder store{"splat-stage-list"};
    engine::World world{testing_support::TestOptions()};
    engine::ScriptedInput* input = nullptr;

    void SetUp() override {
        templates::SaveData save;
        save.stageGroupId = kSaved;
        // Must come before the title loads, so that the scene finds stage 3 as the progress.
        ASSERT_TRUE(save.Save());
        engine::Screen::Of(world).SetSize(1080, 1920);
        auto source = std::make_unique<engine::ScriptedInput>();
        // Taken before the move below, which leaves source empty; InputState owns the object from
        // then on.
        input = source.get();
        engine::InputState::Of(world).SetSource(std::move(source));
        world.LoadScene("Title");
        Frame(2);
    }
    void TearDown() override { engine::Log::SetFilter(previousFilter); }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) world.StepFrame(world.project().headlessFrameTime);
    }
    void Tap(const engine::SceneObject& target) {
        const engine::Vec2 at = target.GetComponent<engine::UIRect>()->ScreenRect().center();
        input->Add(engine::InputEvent::MouseDown(0, at));
        // The release is queued one frame after the press, so both frames have to be stepped for
        // the click to happen.
        input->Add(engine::InputEvent::MouseUp(0, at), 1);
        Frame(2);
    }
    // Looked up anew at each call and dereferenced at once, so call it only while the title scene
    // is loaded.
    game::TitleScene& title() const { return *world.FindObjectOfType<game::TitleScene>(); }
    // Long enough for the fade out, the load and the fade in.
    void UntilTheMatch() {
        // 240 frames is a ceiling: if the match never comes, the loop ends and the caller's check
        // fails instead of the test hanging.
        for (int i = 0; i < 240 && world.sceneName() != "InGame"; ++i) Frame();
        Frame(2);
    }
    int MatchStage() const {
        const auto* controller = world.FindObjectOfType<game::InGameController>();
        return controller && controller->GetStageController() ? controller->GetStageController()->StageId() : -1;
    }
    // Loads from the store into a new object, so it sees what was written and not what a running
    // match holds in memory. A failed load gives -1, which equals no expected stage.
    static int SavedStage() {
        templates::SaveData save;
        return save.Load() ? save.stageGroupId : -1;
    }
};

TEST_F(StageListTest, MatchPlaysTheSavedStage) {
    Tap(*world.Find("Match"));
    UntilTheMatch();
    ASSERT_EQ(world.sceneName(), "InGame");
    EXPECT_EQ(MatchStage(), kSaved);
}

TEST_F(StageListTest, TheListLocksTheStagesBeyondTheSavedOneAndAChosenStageStarts) {
    Tap(*world.Find("Stages"));
    ASSERT_TRUE(title().stagesPanel->activeInHierarchy());
    const auto buttons = title().StageButtons();  // a copy: the title goes with its scene
    ASSERT_GT(buttons.size(), static_cast<std::size_t>(kSaved)) << "every stage of the match, the saved one not the last";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const int stage = static_cast<int>(i) + 1;
        SCOPED_TRACE(stage);
        const engine::SceneObject& b = *buttons[i].Get();
        EXPECT_TRUE(b.activeInHierarchy());
        // Stages count from 1 and indices from 0: index 2 is stage 3 and open, index 3 is stage 4
        // and locked.
        EXPECT_EQ(b.GetComponent<engine::Button>()->IsInteractable(), stage <= kSaved);
        EXPECT_EQ(b.GetComponentsInChildren<engine::Text>(true).front()->text(), std::to_string(stage));
        if (i > 0) {
            EXPECT_NE(b.GetComponent<engine::UIRect>()->ScreenRect().center(),
                      buttons[i - 1]->GetComponent<engine::UIRect>()->ScreenRect().center());
        }
    }
    // A locked stage: nothing happens.
    Tap(*buttons[kSaved].Get());
    // A fade delays the scene change, so a check right after the tap could pass although a start
    // was under way.
    Frame(60);
    EXPECT_EQ(world.sceneName(), "Title");

    Tap(*buttons[1].Get());  // stage 2
    UntilTheMatch();
    ASSERT_EQ(world.sceneName(), "InGame");
    EXPECT_EQ(MatchStage(), 2);
    EXPECT_EQ(SavedStage(), kSaved) << "the progress stays";
    // The full stage list is read from the match's stage controller, so this comparison has to
    // wait until the match is loaded.
    const int stages = static_cast<int>(
        world.FindObjectOfType<game::InGameController>()->GetStageController()->stageTemplateList.size());
    EXPECT_EQ(static_cast<int>(buttons.size()), stages);
}

// Stages won while playing below the saved one are not saved; once past it, progress is saved
// again.
TEST_F(StageListTest, WinningAReplayedStageNeverSetsTheProgressBack) {
    Tap(*world.Find("Stages"));
    Tap(*title().StageButtons().at(0).Get());  // stage 1
    UntilTheMatch();
    ASSERT_EQ(MatchStage(), 1);
    using Status = game::InGameConstant::InGameStatus;
    // Found once and used for every round below, which relies on NextGame going on with this same
    // controller.
    auto* controller = world.FindObjectOfType<game::InGameController>();
    const auto winAndGoOn = [&] {
        // Hits are dealt only once play has begun, in the first round as well as after each
        // NextGame.
        for (int i = 0; i < 240 && controller->GetGameStatus() != Status::Play; ++i) Frame();
        ASSERT_EQ(controller->GetGameStatus(), Status::Play);
        // The list holds characters of more than one kind; the cast picks out the NPCs, and
        // hitting each of them ends the round as a win.
        for (const auto& c : controller->GetCharacterControllerList())
            if (auto* npc = dynamic_cast<game::NpcController*>(c.Get()))
                npc->HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
        for (int i = 0; i < 240 && controller->GetGameStatus() != Status::Finish; ++i) Frame();
        ASSERT_EQ(controller->GetGameStatus(), Status::Finish);
        controller->OnClickButton(game::InGameConstant::ButtonType::NextGame);
    };
    // Starting on stage 1 with 3 saved, winning 1 and 2 leaves the save at 3. Winning 3 leads to
    // stage 4, the first beyond the save, and from there both numbers rise together.
    const int expected[][2] = {{2, kSaved}, {3, kSaved}, {4, 4}, {5, 5}};  // {stage played next, saved}
    for (const auto& e : expected) {
        winAndGoOn();
        // No frame is stepped after the click, so the next stage must already be set when
        // OnClickButton returns.
        EXPECT_EQ(MatchStage(), e[0]);
        EXPECT_EQ(SavedStage(), e[1]) << "after winning stage " << e[0] - 1;
    }
}

TEST_F(StageListTest, BackClosesTheList) {
    Tap(*world.Find("Stages"));
    ASSERT_TRUE(title().stagesPanel->activeInHierarchy());
    Tap(title().stagesPanel->transform().Find("Back")->sceneObject());
    EXPECT_FALSE(title().stagesPanel->activeInHierarchy());
    // Shows that the title takes presses again after the list closes, and that opening it without
    // choosing leaves the saved stage as the one to play.
    Tap(*world.Find("Match"));
    UntilTheMatch();
    EXPECT_EQ(MatchStage(), kSaved);
}

}  // namespace stage_list_test
