/*
 * Feeds made-up SDL events to a GameWindow and checks what comes out in the World it is attached
 * to: touches, mouse, screen size, clock and frame count. Some tests queue events and call
 * Frame(), which pumps the window and then steps the world itself. Those about pausing, closing,
 * the overlay and the swap interval call RunFrame() with a renderer, since there the window
 * decides whether the world steps. A pushed event has no effect until the window is pumped, so the
 * checks come after a frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/input/InputState.h"
#include "engine/input/RecordedInput.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/Screen.h"
#include "engine/gl/Renderer.h"
#include "support/TestWorld.h"
#include "support/WindowEvents.h"

using namespace engine;

namespace {

// The window on SDL's off-screen video driver (no display needed), with events pushed into
// SDL's queue as a desktop would send them.
class GameWindowTest : public ::testing::Test {
protected:
    // SDL reads this variable when its video part starts, so it has to be set before the first
    // window exists. The suite's set-up runs before any fixture object, whose members open the
    // window; the final 1 replaces a driver already set in the environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    // Declared before the window, so it is destroyed after it: the window never outlives the world
    // it is attached to.
    World world{testing_support::TestOptions()};
    std::unique_ptr<GameWindow> window = std::make_unique<GameWindow>();

    void SetUp() override {
        world.time().SetTimeScale(1);
        window->Attach(world);
        // Drops whatever is queued by now, such as the events SDL raises for a new window. Without
        // this they would reach the first frame, and the listener test, which counts events
        // exactly, would see too many.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    InputState& input() { return InputState::Of(world); }
    // Pumps the window and runs one frame of the world on what it heard.
    void Frame() {
        window->PumpEvents();
        world.StepFrame(0.02f);
    }
    static void Push(SDL_Event e) { testing_support::window_events::Push(e); }
    static void Mouse(Uint32 type, int x, int y) { testing_support::window_events::Mouse(type, x, y); }
    // Here x and y are fractions of the window (0 to 1, from the top left), as SDL reports
    // touches, while Mouse takes window coordinates.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        testing_support::window_events::Finger(type, id, x, y);
    }
    static void Key(SDL_Keycode key) { testing_support::window_events::Key(key); }
};

TEST_F(GameWindowTest, OpensPortraitWithinTheScreenAndTheWorldsScreenTakesItsSize) {
    const Vec2 size = window->windowSize();
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_LE(size.y, static_cast<float>(usable.h));
    // The tolerance leaves room for whole-pixel sizes: a window 810 high would be 455.6 wide, and
    // 456 / 810 = 0.563 against 0.5625.
    EXPECT_NEAR(size.x / size.y, 1080.0f / 1920.0f, 0.01f);
    const Vec2 drawable = window->drawableSize();
    EXPECT_EQ(Screen::Of(world).width(), static_cast<int>(drawable.x));
    EXPECT_EQ(Screen::Of(world).height(), static_cast<int>(drawable.y));
    EXPECT_EQ(window->target().width, static_cast<int>(drawable.x));
}

TEST_F(GameWindowTest, TheMouseIsTheFirstFingerCountedFromTheBottomLeft) {
    const float h = window->drawableSize().y;
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    Frame();
    EXPECT_TRUE(input().ButtonPressed(0));
    // SDL counts y down from the top and the input counts it up from the bottom, so 50 from the
    // top becomes h - 50.
    EXPECT_EQ(input().mousePosition(), Vec2(100, h - 50));
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().touches()[0].fingerId, InputState::kMouseFinger);
    Mouse(SDL_MOUSEMOTION, 120, 40);
    Frame();
    // From (100, h - 50) to (120, h - 40): moving up the screen gives a positive y.
    EXPECT_EQ(input().touches()[0].delta, Vec2(20, 10));
    Mouse(SDL_MOUSEBUTTONUP, 120, 40);
    Frame();
    EXPECT_TRUE(input().ButtonReleased(0));
}

TEST_F(GameWindowTest, TouchFingersGetSmallIdsThatAreReusedOnceFree) {
    const Vec2 d = window->drawableSize();
    // SDL's ids can be any number; the game's are handed out from 0 in the order the fingers go
    // down, so 7001 becomes 0 and 42 becomes 1.
    Finger(SDL_FINGERDOWN, 7001, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f);
    Frame();
    ASSERT_NE(input().FindTouch(0), nullptr);
    ASSERT_NE(input().FindTouch(1), nullptr);
    EXPECT_EQ(input().FindTouch(0)->position, Vec2(0.5f * d.x, 0.75f * d.y));
    // Written as a subtraction because the comparison is exact: 0.1f * d.y could differ from it in
    // the last bit.
    EXPECT_EQ(input().FindTouch(1)->position, Vec2(0.1f * d.x, d.y - 0.9f * d.y));
    Finger(SDL_FINGERUP, 7001, 0.5f, 0.25f);
    Frame();
    EXPECT_EQ(input().FindTouch(0)->phase, TouchPhase::Ended);
    // An ended touch is still reported, under its id, in the frame it ends. This extra frame lets
    // it go, so that id 0 is free for the next finger.
    Frame();
    Finger(SDL_FINGERDOWN, 99, 0.3f, 0.3f);
    Frame();
    ASSERT_NE(input().FindTouch(0), nullptr) << "the free id goes to the new finger";
    EXPECT_EQ(input().FindTouch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(input().FindTouch(1)->phase, TouchPhase::Stationary);
    Finger(SDL_FINGERMOTION, 12345, 0.6f, 0.6f);  // a finger never seen going down
    Frame();
    EXPECT_EQ(input().touchCount(), 2);
}

// A finger past the most the input takes is not passed on, nor its moves and release, so what
// the window records can be replayed.
TEST_F(GameWindowTest, AFingerPastTheMostTheInputTakesIsNotPassedOn) {
    constexpr int kMost = InputState::kMaxFingers;
    // The loop runs to kMost inclusive, one finger too many: ids 500 to 500 + kMost - 1 are taken
    // and 500 + kMost is the one left out.
    for (int i = 0; i <= kMost; ++i) Finger(SDL_FINGERDOWN, 500 + i, 0.05f * static_cast<float>(i), 0.5f);
    Finger(SDL_FINGERMOTION, 500 + kMost, 0.9f, 0.9f);
    Finger(SDL_FINGERUP, 500 + kMost, 0.9f, 0.9f);
    const auto recording = std::filesystem::path(testing::TempDir()) / "splat_window_fingers.input";
    // Starting after the pushes loses nothing, because the events only reach the input when
    // Frame() pumps them.
    input().StartRecording(recording);
    Frame();
    input().StopRecording();
    EXPECT_EQ(input().touchCount(), kMost);
    EXPECT_NO_THROW(RecordedInput::Load(recording)) << "the recording replays";
    // Once one is up, the next finger down is the game's again (in the id it freed, from the
    // frame after that one's end).
    Finger(SDL_FINGERUP, 500, 0, 0.5f);
    Finger(SDL_FINGERDOWN, 900, 0.5f, 0.25f);
    Frame();
    ASSERT_NE(input().FindTouch(0), nullptr);
    EXPECT_EQ(input().FindTouch(0)->phase, TouchPhase::Ended);
    Frame();
    ASSERT_NE(input().FindTouch(0), nullptr);
    EXPECT_EQ(input().FindTouch(0)->phase, TouchPhase::Began);
    // The kMost - 1 fingers still down and the new one make the full number again.
    EXPECT_EQ(input().touchCount(), kMost);
}

TEST_F(GameWindowTest, LosingTheFocusLetsGoOfWhatIsHeld) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    Frame();
    EXPECT_TRUE(input().ButtonReleased(0));
    ASSERT_NE(input().FindTouch(0), nullptr);
    // Canceled, not Ended, so that the game can tell a touch that was cut off from one the player
    // finished. The mouse button, in contrast, reports an ordinary release.
    EXPECT_EQ(input().FindTouch(0)->phase, TouchPhase::Canceled);
    Frame();
    EXPECT_FALSE(input().ButtonHeld(0));
    EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(GameWindowTest, EscapePausesWithACaptionAndResumesAtTheEarlierTimeScale) {
    gl::Renderer renderer;
    // A scale other than 1, so that resuming to a fixed 1 would fail the test.
    world.time().SetTimeScale(0.5f);
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(window->RunFrame(renderer));
    EXPECT_TRUE(window->paused());
    EXPECT_EQ(world.time().timeScale(), 0);
    EXPECT_EQ(renderer.caption(), "Paused\nTap or press Esc to resume");
    const float before = world.time().time();
    world.time().SetTimeScale(1);  // something else sets it meanwhile: the pause still holds
    ASSERT_TRUE(window->RunFrame(renderer));
    EXPECT_EQ(world.time().time(), before);

    Key(SDLK_ESCAPE);
    ASSERT_TRUE(window->RunFrame(renderer));
    EXPECT_FALSE(window->paused());
    // Back to the 0.5 in force when the pause began, not the 1 set while it lasted.
    EXPECT_EQ(world.time().timeScale(), 0.5f);
    EXPECT_EQ(renderer.caption(), "");
}

TEST_F(GameWindowTest, ClosingEndsTheLoopWithoutAnotherFrame) {
    gl::Renderer renderer;
    ASSERT_TRUE(window->RunFrame(renderer));
    const auto frames = world.time().frameCount();
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    EXPECT_FALSE(window->RunFrame(renderer));
    EXPECT_TRUE(window->closed());
    // The same count as before the quit: the world was not stepped on the way out.
    EXPECT_EQ(world.time().frameCount(), frames);
}

TEST_F(GameWindowTest, AListenerSeesEventsFirstAndKeepsWhatItTakesButNeverTheClose) {
    int seen = 0;
    // Returning true keeps an event from the game. The listener claims SDL_QUIT as well, to show
    // that PumpEvents still reports the close by returning false.
    window->SetEventListener([&](const SDL_Event& e) {
        ++seen;
        return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_QUIT;
    });
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(input().ButtonPressed(0)) << "taken by the listener";
    EXPECT_NE(input().FindTouch(0), nullptr) << "left to the game";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(window->PumpEvents());
}

TEST_F(GameWindowTest, TheOverlayDrawsAfterTheWorldInTheSameFrame) {
    gl::Renderer renderer;
    int calls = 0;
    std::uint64_t frameSeen = 0;
    ASSERT_TRUE(window->RunFrame(renderer, [&] {
        ++calls;
        frameSeen = world.time().frameCount();
    }));
    EXPECT_EQ(calls, 1);
    // Equal counts mean the step was already done when the overlay ran, and that no other followed
    // it within the call.
    EXPECT_EQ(frameSeen, world.time().frameCount());
}

TEST_F(GameWindowTest, EveryFrameTakesTheWorldsVerticalSyncChoiceAsTheSwapInterval) {
    gl::Renderer renderer;
    struct Case {
        int asked;  // the world's vSyncCount
        int kept;   // what the window asks of the context
    };
    // 0 comes again after 1 to show that sync can be switched off once on; a negative count is
    // kept as 0.
    const Case cases[] = {{0, 0}, {1, 1}, {0, 0}, {2, 2}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        world.SetVSyncCount(c.asked);
        ASSERT_TRUE(window->RunFrame(renderer));
        EXPECT_EQ(window->vSyncCount(), c.kept);
        // Off is off whatever the driver; on is some sync, adaptive (-1) where the driver has it.
        const int interval = window->swapInterval();
        if (c.kept == 0) {
            EXPECT_EQ(interval, 0);
        } else if (interval != 0) {
            // An interval of 0 with sync asked for goes unchecked, since a driver may have no sync
            // to give.
            EXPECT_TRUE(interval == -1 || interval >= 1) << interval;
        }
    }
}

TEST_F(GameWindowTest, F11SwitchesFullScreenAndBack) {
    ASSERT_FALSE(window->fullScreen());
    Key(SDLK_F11);
    Frame();
    EXPECT_TRUE(window->fullScreen());
    Key(SDLK_F11);
    Frame();
    EXPECT_FALSE(window->fullScreen());
}

// The world's screen is the size the window has, full screen, back and resized: what is drawn
// fills the window and a click lands on the game pixel under it.
TEST_F(GameWindowTest, TheScreenFollowsTheWindowThroughFullScreenAndResizes) {
    const Vec2 windowed = window->windowSize();
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();  // the window whose context draws
    ASSERT_NE(sdl, nullptr);
    const auto expectScreenIsTheWindow = [&](const char* what, Vec2 size) {
        SCOPED_TRACE(what);
        EXPECT_EQ(window->windowSize(), size);
        const Vec2 d = window->drawableSize();
        EXPECT_EQ(Screen::Of(world).width(), static_cast<int>(d.x));
        EXPECT_EQ(Screen::Of(world).height(), static_cast<int>(d.y));
        EXPECT_EQ(window->target().width, static_cast<int>(d.x));
        EXPECT_EQ(window->target().height, static_cast<int>(d.y));
        // The mouse is in window units and the game in drawable pixels, so each axis is scaled by
        // drawable over window size. With a drawable twice the window's size, (30, 20) would land
        // at 60 across and 40 down from the top, which is then flipped.
        Mouse(SDL_MOUSEMOTION, 30, 20);
        Frame();
        EXPECT_EQ(input().mousePosition(), Vec2(30 * d.x / size.x, d.y - 20 * d.y / size.y));
    };
    Key(SDLK_F11);
    Frame();
    expectScreenIsTheWindow("full screen", {static_cast<float>(display.w), static_cast<float>(display.h)});
    Key(SDLK_F11);
    Frame();
    expectScreenIsTheWindow("windowed again", windowed);
    // The new size reaches the world's screen only through the pump in the next Frame().
    SDL_SetWindowSize(sdl, 700, 400);  // dragged to a landscape shape
    Frame();
    expectScreenIsTheWindow("resized", {700, 400});
}

}  // namespace
