// The match in its window (SDL's off-screen video driver), paused with Esc: the match has a pause
// menu of its own, so Esc opens it (the window does not pause); a click on the HUD's Retry button
// under it does nothing, and Esc again resumes the attempt where it stood. The window's loss of
// focus opens it too.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <cmath>
#include <memory>

#include "engine/platform/GameWindow.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIRect.h"
#include "game/characters/PlayerController.h"
#include "game/hud/InGameUiView.h"
#include "game/hud/PauseMenu.h"
#include "game/match/InGameController.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"
#include "support/WindowEvents.h"

namespace paused_match_test {

using namespace engine;
using Status = game::InGameConstant::InGameStatus;

class PausedMatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    testing_support::ScopedStoreFolder store{"splat-paused-match"};
    World world{testing_support::TestOptions(1)};
    std::unique_ptr<GameWindow> window = std::make_unique<GameWindow>();
    game::InGameController* controller = nullptr;

    void SetUp() override {
        window->Attach(world);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        ASSERT_TRUE(controller && controller->GetPlayerController());
        for (int i = 0; i < 120 && controller->GetGameStatus() != Status::Play; ++i) Frame();
        ASSERT_EQ(controller->GetGameStatus(), Status::Play);
    }
    void Frame() {
        window->PumpEvents();
        world.StepFrame(world.project().headlessFrameTime);
    }
    static void Push(SDL_Event e) { testing_support::window_events::Push(e); }
    static void Key(SDL_Keycode key) { testing_support::window_events::Key(key); }
    // The left button at a game point (pixels from the bottom-left), in the window's units.
    void Mouse(Uint32 type, Vec2 at) {
        const Vec2 scale = window->windowSize() / window->drawableSize();
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(std::lround(at.x * scale.x));
        e.button.y = static_cast<int>(std::lround((window->drawableSize().y - at.y) * scale.y));
        Push(e);
    }
    Vec2 RetryButton() const {
        const auto* hud = world.FindObjectOfType<game::InGameUiView>();
        return hud->playRoot->transform().Find("RetryButton")->sceneObject().GetComponent<UIRect>()->ScreenRect().center();
    }
};

TEST_F(PausedMatchTest, EscOpensTheMatchsMenuWhichSwallowsAClickOnRetry) {
    for (int i = 0; i < 30; ++i) Frame();
    const Vec2 retry = RetryButton();
    const game::InGameModel* model = controller->GetInGameModel();
    const auto* menu = world.FindObjectOfType<game::PauseMenu>(true);
    ASSERT_NE(menu, nullptr);
    Key(SDLK_ESCAPE);
    Frame();
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_FALSE(window->paused()) << "the menu, not the window's caption";
    const float pausedAt = world.time().time();
    Mouse(SDL_MOUSEBUTTONDOWN, retry);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, retry);
    Frame();
    Frame();
    EXPECT_TRUE(menu->IsOpen()) << "the click reached nothing";
    EXPECT_EQ(controller->GetInGameModel(), model);
    EXPECT_EQ(world.time().time(), pausedAt);
    EXPECT_FALSE(controller->GetPlayerController()->IsDragging()) << "nor steered";

    Key(SDLK_ESCAPE);
    Frame();
    Frame();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(controller->GetInGameModel(), model) << "and restarted nothing";
    EXPECT_EQ(controller->GetGameStatus(), Status::Play);
    EXPECT_GT(world.time().time(), pausedAt);

    // In play, the same click gives the attempt up, as it should.
    Mouse(SDL_MOUSEBUTTONDOWN, retry);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, retry);
    Frame();
    EXPECT_NE(controller->GetInGameModel(), model);
    EXPECT_EQ(controller->GetGameStatus(), Status::Prepare);
}

TEST_F(PausedMatchTest, LosingTheFocusOpensTheMenu) {
    const auto* menu = world.FindObjectOfType<game::PauseMenu>(true);
    ASSERT_NE(menu, nullptr);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    Frame();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_FALSE(window->paused());
    EXPECT_EQ(world.time().timeScale(), 0.0f);
}

// A scene without a pause menu: Esc pauses the window, with its caption, as before.
TEST_F(PausedMatchTest, WithoutAMenuEscPausesTheWindow) {
    world.LoadScene("Title");
    Frame();
    Frame();
    ASSERT_EQ(world.FindObjectOfType<game::PauseMenu>(true), nullptr);
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_TRUE(window->paused());
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_FALSE(window->paused());
}

}  // namespace paused_match_test
