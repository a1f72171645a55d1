// The match's pause menu in the real InGame scene: its button (and the window's Esc / loss of
// focus, through the pause route) opens it; open, the game's time stands still and no touch
// reaches what lies below it; its buttons resume, retry and change the settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/PauseRoute.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/characters/PlayerController.h"
#include "game/hud/InGameUiView.h"
#include "game/hud/PauseMenu.h"
#include "game/match/InGameController.h"
#include "game/storage/SettingsData.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace pause_menu_test {

using namespace engine;
using Status = game::InGameConstant::InGameStatus;

class PauseMenuTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFolder store{"splat-pause-menu"};
    World world{testing_support::TestOptions(1)};
    ScriptedInput* input = nullptr;
    game::InGameController* controller = nullptr;
    game::PauseMenu* menu = nullptr;

    void SetUp() override {
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        InputState::Of(world).SetSource(std::move(source));
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        menu = world.FindObjectOfType<game::PauseMenu>(true);
        ASSERT_TRUE(controller && controller->GetPlayerController() && menu);
        for (int i = 0; i < 120 && status() != Status::Play; ++i) world.StepFrames(1);
        ASSERT_EQ(status(), Status::Play);
        world.StepFrames(30);
    }

    Status status() const { return controller->GetGameStatus(); }
    Vec2 Centre(Transform& root, const std::string& path) const {
        Transform* t = root.Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->sceneObject().GetComponent<UIRect>()->ScreenRect().center() : Vec2(-1, -1);
    }
    Vec2 MenuButton(const std::string& path) const { return Centre(menu->sceneObject().transform(), path); }
    Vec2 HudRetry() const {
        return Centre(world.FindObjectOfType<game::InGameUiView>()->playRoot->transform(), "RetryButton");
    }
    // The mouse pressed on `at` in the next frame and released in the one after; both stepped.
    void Tap(const Vec2& at) {
        input->Add(InputEvent::MouseDown(0, at));
        input->Add(InputEvent::MouseUp(0, at), 1);
        world.StepFrames(2);
    }
    std::string TextOf(const engine::Ref<engine::Text>& text) const { return text ? text->text() : "<none>"; }
};

TEST_F(PauseMenuTest, OpenItStopsTimeAndSwallowsTouchesUntilResume) {
    const game::InGameModel* model = controller->GetInGameModel();
    const Vec2 retry = HudRetry();
    Tap(MenuButton("PauseButton"));
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_TRUE(menu->menuRoot->activeInHierarchy());
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    const float pausedAt = world.time().time();

    // The HUD's Retry under the menu: nothing happens, the menu stays.
    Tap(retry);
    world.StepFrames(10);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(controller->GetInGameModel(), model);
    EXPECT_EQ(status(), Status::Play);
    // A drag where the player steers: the player hears none of it.
    const Vec2 low = Screen::SizeOf(&world) * Vec2(0.5f, 0.3f);
    input->Add(InputEvent::MouseDown(0, low));
    input->Add(InputEvent::MouseMove(low + Vec2(0, 200)), 2);
    world.StepFrames(4);
    EXPECT_FALSE(controller->GetPlayerController()->IsDragging());
    input->Add(InputEvent::MouseUp(0, low + Vec2(0, 200)));
    world.StepFrames(1);
    EXPECT_EQ(world.time().time(), pausedAt) << "the game's time stood still";

    Tap(MenuButton("Menu/Main/Resume"));
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(menu->menuRoot->activeInHierarchy());
    EXPECT_EQ(world.time().timeScale(), 1.0f);
    world.StepFrames(5);
    EXPECT_GT(world.time().time(), pausedAt);
    EXPECT_EQ(controller->GetInGameModel(), model) << "the attempt goes on where it stood";
    EXPECT_EQ(status(), Status::Play);

    // Closed, the HUD's Retry works again, as it should.
    Tap(retry);
    EXPECT_NE(controller->GetInGameModel(), model);
}

TEST_F(PauseMenuTest, RetryGivesTheAttemptUpAndTimeRunsAgain) {
    const game::InGameModel* model = controller->GetInGameModel();
    Tap(MenuButton("PauseButton"));
    ASSERT_TRUE(menu->IsOpen());
    Tap(MenuButton("Menu/Main/Retry"));
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_NE(controller->GetInGameModel(), model);
    EXPECT_EQ(status(), Status::Prepare);
    EXPECT_EQ(world.time().timeScale(), 1.0f);
}

TEST_F(PauseMenuTest, TitleLeavesForTheTitleWithTimeRunning) {
    Tap(MenuButton("PauseButton"));
    ASSERT_TRUE(menu->IsOpen());
    Tap(MenuButton("Menu/Main/Title"));
    for (int i = 0; i < 240 && world.sceneName() != "Title"; ++i) world.StepFrames(1);
    EXPECT_EQ(world.sceneName(), "Title");
    EXPECT_EQ(world.time().timeScale(), 1.0f);
    EXPECT_FALSE(PauseRoute::Of(world).Ask(PauseRoute::Request::Toggle)) << "the menu went with its scene";
}

// Frame by frame from the player's knock-out to the next attempt: the pause button is on the
// screen exactly while the result panel is not, and a tap where it was opens nothing.
TEST_F(PauseMenuTest, ThePauseButtonIsHiddenWhileTheResultPanelShows) {
    game::InGameUiView& view = *world.FindObjectOfType<game::InGameUiView>();
    ASSERT_TRUE(menu->pauseButton);
    const Vec2 pause = MenuButton("PauseButton");
    EXPECT_TRUE(menu->pauseButton->activeInHierarchy());
    controller->GetPlayerController()->HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
    int resultFrames = 0;
    for (int i = 0; i < 240 && !(view.resulButton && view.resulButton->activeInHierarchy()); ++i) {
        world.StepFrames(1);
        const bool result = view.resultRoot->activeInHierarchy();
        resultFrames += result ? 1 : 0;
        ASSERT_EQ(menu->pauseButton->activeInHierarchy(), !result) << "frame " << world.time().frameCount();
    }
    ASSERT_GT(resultFrames, 0) << "the result panel came";
    Tap(pause);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(world.time().timeScale(), 1.0f);
    // The result button starts the next attempt: the button is back with the play.
    Tap(view.resulButton->GetComponent<UIRect>()->ScreenRect().center());
    for (int i = 0; i < 120 && status() != Status::Play; ++i) world.StepFrames(1);
    ASSERT_EQ(status(), Status::Play);
    EXPECT_FALSE(view.resultRoot->activeInHierarchy());
    EXPECT_TRUE(menu->pauseButton->activeInHierarchy());
}

TEST_F(PauseMenuTest, TheWindowsRequestsOpenAndCloseIt) {
    const PauseRoute& route = PauseRoute::Of(world);
    EXPECT_TRUE(route.Ask(PauseRoute::Request::Pause));  // the window lost its focus
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(route.Ask(PauseRoute::Request::Pause));  // again: it stays open
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(route.Ask(PauseRoute::Request::Toggle));  // Esc
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(route.Ask(PauseRoute::Request::Toggle));
    EXPECT_TRUE(menu->IsOpen());
}

TEST_F(PauseMenuTest, SettingsStepApplyAndAreStored) {
    Tap(MenuButton("PauseButton"));
    Tap(MenuButton("Menu/Main/Settings"));
    ASSERT_TRUE(menu->settingsPanel->activeInHierarchy());
    EXPECT_FALSE(menu->mainPanel->activeInHierarchy());
    EXPECT_EQ(TextOf(menu->musicText), "Music 100%");
    EXPECT_EQ(TextOf(menu->vibrationText), "Vibration: On");

    Tap(MenuButton("Menu/Settings/Music/Down"));
    Tap(MenuButton("Menu/Settings/Music/Down"));
    Tap(MenuButton("Menu/Settings/Effects/Down"));
    Tap(MenuButton("Menu/Settings/Effects/Up"));
    Tap(MenuButton("Menu/Settings/Effects/Up"));  // no higher than 100
    Tap(MenuButton("Menu/Settings/Vibration"));
    EXPECT_EQ(TextOf(menu->musicText), "Music 80%");
    EXPECT_EQ(TextOf(menu->effectsText), "Effects 100%");
    EXPECT_EQ(TextOf(menu->vibrationText), "Vibration: Off");

    const templates::SettingsData stored = templates::SettingsData::LoadOrDefaults();
    EXPECT_EQ(stored.musicVolume, 80);
    EXPECT_EQ(stored.effectsVolume, 100);
    EXPECT_FALSE(stored.vibration);
    DeviceServices& device = DeviceServices::Of(world);
    const std::size_t before = device.vibrations().size();
    device.Vibrate(10);
    EXPECT_EQ(device.vibrations().size(), before) << "vibration is off at once";

    Tap(MenuButton("Menu/Settings/Back"));
    EXPECT_TRUE(menu->mainPanel->activeInHierarchy());
    EXPECT_TRUE(menu->IsOpen());
}

// Each press of the quality row steps 100% -> 75% -> 50% -> 100%: shown, stored and handed to the
// screen the frames draw at, at once.
TEST_F(PauseMenuTest, QualityRowCyclesTheRenderScaleAtOnce) {
    Tap(MenuButton("PauseButton"));
    Tap(MenuButton("Menu/Main/Settings"));
    EXPECT_EQ(TextOf(menu->qualityText), "Quality 100%");
    for (const int percent : {75, 50, 100}) {
        Tap(MenuButton("Menu/Settings/Quality"));
        EXPECT_EQ(TextOf(menu->qualityText), "Quality " + std::to_string(percent) + "%");
        EXPECT_FLOAT_EQ(Screen::Of(world).renderScale(), static_cast<float>(percent) / 100.0f);
        EXPECT_EQ(templates::SettingsData::LoadOrDefaults().renderScale, percent);
    }
}

// The stored settings hold in a match started on its own (no sound manager to put them in place):
// with vibration off, a request to vibrate reaches no motor.
TEST(PauseMenuStartTest, StoredVibrationOffHoldsFromTheMatchsStart) {
    testing_support::ScopedStoreFolder store{"splat-pause-menu-start"};
    templates::SettingsData off;
    off.vibration = false;
    ASSERT_TRUE(off.Save());
    World world{testing_support::TestOptions(1)};
    world.LoadScene("InGame");
    world.StepFrames(1);
    DeviceServices& device = DeviceServices::Of(world);
    EXPECT_FALSE(device.vibrationEnabled());
    device.Vibrate(10);
    EXPECT_TRUE(device.vibrations().empty());
}

}  // namespace pause_menu_test
