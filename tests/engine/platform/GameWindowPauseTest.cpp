// The window paused with Esc, on SDL's off-screen video driver (no display needed), with events
// pushed into SDL's queue as a desktop would send them: while paused, no pointer reaches the
// game, and a tap or click resumes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <memory>

#include "engine/input/InputState.h"
#include "engine/platform/GameWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "support/TestWorld.h"
#include "support/WindowEvents.h"

namespace game_window_pause_test {

using namespace engine;

// A screen canvas at one pixel a unit with a button over the whole screen that counts its clicks:
// whatever the window's size, every press lands on it.
class PausedWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    World world{testing_support::TestOptions()};
    std::unique_ptr<GameWindow> window = std::make_unique<GameWindow>();
    int clicks = 0;

    InputState& input() { return InputState::Of(world); }
    void Frame() {
        window->PumpEvents();
        world.StepFrame(0.02f);
    }
    static void Push(SDL_Event e) { testing_support::window_events::Push(e); }
    static void Mouse(Uint32 type, int x, int y) { testing_support::window_events::Mouse(type, x, y); }
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        testing_support::window_events::Finger(type, id, x, y);
    }
    static void Key(SDL_Keycode key) { testing_support::window_events::Key(key); }

    void SetUp() override {
        world.time().SetTimeScale(1);
        window->Attach(world);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& button = world.CreateObject("Retry", &canvas);
        button.SetActive(false);
        UIRect& rect = button.AddComponent<UIRect>();
        rect.anchorMin = Vec2(0);
        rect.anchorMax = Vec2(1);
        rect.sizeDelta = Vec2(0);
        button.AddComponent<Image>();
        button.AddComponent<Button>().AddClickListener([this] { ++clicks; });
        button.SetActive(true);
        Frame();
    }
    bool GameHeardAPress() { return input().ButtonPressed(0) || input().ButtonReleased(0) || input().touchCount() > 0; }
};

// The click that a player makes on a button while paused reaches nothing but the pause: its
// release resumes, and the game's time runs again from the next frame.
TEST_F(PausedWindowTest, AClickWhilePausedResumesAndReachesNothingElse) {
    struct Case {
        const char* what;
        Uint32 down, up;
    };
    for (const Case& c : {Case{"mouse", SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}, Case{"finger", SDL_FINGERDOWN, SDL_FINGERUP}}) {
        SCOPED_TRACE(c.what);
        Key(SDLK_ESCAPE);
        Frame();
        ASSERT_TRUE(window->paused());
        const float before = world.time().time();
        if (c.down == SDL_MOUSEBUTTONDOWN) Mouse(c.down, 40, 40); else Finger(c.down, 3, 0.5f, 0.5f);
        Frame();
        EXPECT_TRUE(window->paused()) << "the press alone does not resume";
        EXPECT_FALSE(GameHeardAPress());
        EXPECT_EQ(world.time().time(), before);
        if (c.up == SDL_MOUSEBUTTONUP) Mouse(c.up, 40, 40); else Finger(c.up, 3, 0.5f, 0.5f);
        Frame();
        EXPECT_FALSE(window->paused()) << "its release does";
        EXPECT_FALSE(GameHeardAPress());
        EXPECT_GT(world.time().time(), before);
        Frame();
        EXPECT_EQ(clicks, 0) << "the button under the click never heard it";
    }
}

// Esc pressed while the mouse holds the button down (or a finger steers): the press ends at the
// pause and clicks nothing, and the game hears no more of it after resuming.
TEST_F(PausedWindowTest, PausingEndsWhatIsHeldWithoutAClick) {
    Mouse(SDL_MOUSEBUTTONDOWN, 40, 40);
    Finger(SDL_FINGERDOWN, 9, 0.25f, 0.25f);
    Frame();
    ASSERT_TRUE(input().ButtonHeld(0));
    ASSERT_TRUE(UISystem::Of(world).PressTakenByUI(UISystem::kMousePointer));
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_TRUE(input().ButtonReleased(0));
    ASSERT_NE(input().FindTouch(0), nullptr);
    EXPECT_EQ(input().FindTouch(0)->phase, TouchPhase::Canceled);
    Mouse(SDL_MOUSEBUTTONUP, 40, 40);  // let go while paused: nothing more
    Finger(SDL_FINGERUP, 9, 0.25f, 0.25f);
    Frame();
    Key(SDLK_ESCAPE);
    Frame();
    Frame();
    EXPECT_FALSE(window->paused());
    EXPECT_FALSE(input().ButtonHeld(0));
    EXPECT_EQ(input().touchCount(), 0);
    EXPECT_EQ(clicks, 0);
    // And the next click, in play, is the button's.
    Mouse(SDL_MOUSEBUTTONDOWN, 40, 40);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, 40, 40);
    Frame();
    EXPECT_EQ(clicks, 1);
}

// While paused the debug GUI's listener hears no pointer either, only the keys.
TEST_F(PausedWindowTest, TheListenerHearsNoPointerWhilePaused) {
    int pointers = 0;
    window->SetEventListener([&](const SDL_Event& e) {
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) ++pointers;
        return false;
    });
    Key(SDLK_ESCAPE);
    Frame();
    Mouse(SDL_MOUSEMOTION, 50, 50);
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
    Frame();
    EXPECT_EQ(pointers, 0);
    EXPECT_TRUE(window->paused());
}

}  // namespace game_window_pause_test
