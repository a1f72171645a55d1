// The real InGame scene played with a finger, as on a phone or in a phone's browser: the screen's
// fingers steer and throw just as the mouse does at a desk, and a tap on the HUD is the HUD's.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/TreePrinter.h"
#include "engine/ui/UIRect.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "game/hud/InGameUiView.h"
#include "game/match/InGameController.h"
#include "support/HoldRivals.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace touch_play_in_game_test {

using namespace engine;
using game::InGameConstant;
using Status = InGameConstant::InGameStatus;

constexpr Vec2 kFingerStart{540, 500};
constexpr int kFinger = 0;

class TouchPlayInGameTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFolder store{"splat-touch-play"};
    World world{testing_support::TestOptions(1)};
    ScriptedInput* input = nullptr;
    game::InGameController* controller = nullptr;
    int thrown = 0;  // balls the player's body threw
    int sink = -1;

    void SetUp() override {
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        InputState::Of(world).SetSource(std::move(source));
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        ASSERT_TRUE(controller && controller->GetPlayerController());
        const std::string body = "'" + ObjectPath(player().playerView->sceneObject()) + "' throws";
        sink = Log::AddEventSink([this, body](std::string_view kind, std::string_view detail) {
            if (kind == game::CharacterView::kEventBallThrown && detail.starts_with(body))
                ++thrown;
        });
        // The rivals stand where they start and never throw: only the player acts.
        testing_support::HoldRivals(*controller);
        for (int i = 0; i < 120 && status() != Status::Play; ++i) world.StepFrames(1);
        ASSERT_EQ(status(), Status::Play);
    }
    void TearDown() override { Log::RemoveSink(sink); }

    Status status() const { return controller->GetGameStatus(); }
    game::PlayerController& player() const { return *controller->GetPlayerController(); }
    game::InGameUiView& hud() const { return *world.FindObjectOfType<game::InGameUiView>(); }
    int FramesOf(float seconds) const {
        return static_cast<int>(std::lround(seconds / world.project().headlessFrameTime));
    }
};

// A finger put down and pushed up the screen: the player runs forward (+z) and keeps running
// while the finger stays there; once it lifts, the player stands.
TEST_F(TouchPlayInGameTest, AFingerDraggedUpRunsThePlayerForward) {
    const Vec3 start = player().Position();
    input->Add(InputEvent::FingerDown(kFinger, kFingerStart));
    input->Add(InputEvent::FingerMove(kFinger, {kFingerStart.x, kFingerStart.y + 150}), 1);
    input->Add(InputEvent::FingerMove(kFinger, {kFingerStart.x, kFingerStart.y + 300}), 2);
    world.StepFrames(FramesOf(1));
    EXPECT_TRUE(InputState::Of(world).touchScreen());
    const Vec3 held = player().Position();
    EXPECT_GT(held.z - start.z, 1.0f) << "a second of dragging up moves the player ahead";
    EXPECT_NEAR(held.x, start.x, 0.05f) << "straight up: no turn";
    EXPECT_TRUE(player().playerView->IsPlayRunMotion());
    EXPECT_EQ(thrown, 0) << "a slow drag throws nothing";

    input->Add(InputEvent::FingerUp(kFinger, {kFingerStart.x, kFingerStart.y + 300}));
    world.StepFrames(3);
    const Vec3 lifted = player().Position();
    world.StepFrames(FramesOf(0.5f));
    EXPECT_LT(glm::distance(player().Position(), lifted), 0.01f) << "the finger is off the screen";
    EXPECT_EQ(thrown, 0);
}

// A quick flick throws one ball straight ahead, as far as its speed says; a finger that travels
// too little, or too slowly, throws nothing. A flick whose events all come within one frame (a
// slow frame on a phone, or a page's script) still measures from where the finger came down.
TEST_F(TouchPlayInGameTest, AQuickFingerFlickThrowsABall) {
    struct Case {
        int moveFrame;  // of the move halfway, counted from the finger's down
        int frames;     // finger down to finger up
        float length;   // pixels straight up the screen
        bool throws;
    };
    const Case cases[] = {
        {1, 3, 90, false},    // too short
        {1, 16, 150, false},  // 0.27 s: too slow
        {0, 0, 150, true},    // down, halfway and up in one frame
        {1, 3, 150, true},    // 0.05 s: the farthest throw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.length) + " px");
        const int before = thrown;
        input->Add(InputEvent::FingerDown(kFinger, kFingerStart));
        input->Add(InputEvent::FingerMove(kFinger, {kFingerStart.x, kFingerStart.y + c.length / 2}), c.moveFrame);
        input->Add(InputEvent::FingerUp(kFinger, {kFingerStart.x, kFingerStart.y + c.length}), c.frames);
        world.StepFrames(c.frames + 3);  // the up and the step that reads it
        if (!c.throws) {
            world.StepFrames(FramesOf(1));
            EXPECT_FALSE(player().playerView->IsAttacking());
            EXPECT_EQ(thrown, before);
            continue;
        }
        ASSERT_TRUE(player().playerView->IsAttacking());
        const game::ThrowPath path = player().playerView->GetThrowPath();
        const Vec3 from = player().Position();
        EXPECT_NEAR(path.landing.z - from.z, player().maxAttackRange, 1e-3f);
        EXPECT_NEAR(path.landing.x - from.x, 0, 1e-3f);
        for (int i = 0; i < FramesOf(1) && thrown == before; ++i) world.StepFrames(1);
        EXPECT_EQ(thrown, before + 1);
    }
}

// A desktop with a touch screen also has its mouse: after the fingers, a mouse flick throws
// the same as one made before any finger came down.
TEST_F(TouchPlayInGameTest, TheMouseStillThrowsOnceAFingerHasPlayed) {
    for (const bool finger : {true, false}) {
        SCOPED_TRACE(finger ? "finger" : "mouse");
        const int before = thrown;
        const Vec2 end{kFingerStart.x, kFingerStart.y + 150};
        input->Add(finger ? InputEvent::FingerDown(kFinger, kFingerStart) : InputEvent::MouseDown(0, kFingerStart));
        input->Add(finger ? InputEvent::FingerUp(kFinger, end) : InputEvent::MouseUp(0, end), 3);
        world.StepFrames(5);
        EXPECT_TRUE(InputState::Of(world).touchScreen());
        for (int i = 0; i < FramesOf(2) && (thrown == before || player().playerView->IsAttacking()); ++i) world.StepFrames(1);
        EXPECT_EQ(thrown, before + 1);
    }
}

// A finger tapped on the HUD's Retry button starts the attempt over, and does not steer or throw
// on its way.
TEST_F(TouchPlayInGameTest, AFingerTapOnRetryRestartsTheAttempt) {
    for (int i = 0; i < 10 && !hud().playRoot->activeInHierarchy(); ++i) world.StepFrames(1);
    ASSERT_TRUE(hud().playRoot->activeInHierarchy());
    const game::InGameModel* model = controller->GetInGameModel();
    const Vec2 retry =
        hud().playRoot->transform().Find("RetryButton")->sceneObject().GetComponent<UIRect>()->ScreenRect().center();
    input->Add(InputEvent::FingerDown(kFinger, retry));
    input->Add(InputEvent::FingerUp(kFinger, retry), 2);
    // Held on the button, the finger is the button's: a finger the player read, even a still
    // one, would start the run motion.
    world.StepFrames(2);
    EXPECT_FALSE(player().playerView->IsPlayRunMotion());
    EXPECT_EQ(controller->GetInGameModel(), model);
    world.StepFrames(2);
    EXPECT_NE(controller->GetInGameModel(), model) << "a new attempt";
    EXPECT_EQ(status(), Status::Prepare);
    EXPECT_EQ(thrown, 0);
}

}  // namespace touch_play_in_game_test
