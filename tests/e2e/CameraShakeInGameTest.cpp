// The camera's shake on the player's hit, in the real InGame scene: two matches of the same
// seed side by side, one with the shake and one without. The drawn camera leaves its place in
// the frame the player is hit and comes back to it; the game's own camera (its transform, which
// the cover rays and screen points read) never differs, so the match plays the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/gl/DrawnCamera.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/DrawnPoses.h"
#include "engine/render/Screen.h"
#include "game/characters/PlayerController.h"
#include "game/match/InGameController.h"
#include "support/HoldRivals.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace camera_shake_in_game_test {

using namespace engine;
using Status = game::InGameConstant::InGameStatus;

// One frame of a match as the camera sees it.
struct Seen {
    Vec3 position{0};  // the game's camera
    Quat rotation{1, 0, 0, 0};
    Vec3 drawn{0};     // where it is drawn from
};

struct Played {
    std::vector<Seen> frames;
    int hitFrame = -1;  // the index of the first frame after the hit
    float shakeSeconds = 0;
    bool hasShake = false;
};

// The match of seed 1 with the rivals held; the player is hit 0.5 s into play, and the match
// plays on 1 s more. One match at a time: the game's singletons belong to one world.
Played Play(bool shakes) {
    Played out;
    World world{testing_support::TestOptions(1)};
    Screen::Of(world).SetSize(1080, 1920);
    InputState::Of(world).SetSource(std::make_unique<ScriptedInput>());
    world.LoadScene("InGame");
    auto* controller = world.FindObjectOfType<game::InGameController>();
    if (!controller || !Camera::Main(world)) return out;
    testing_support::HoldRivals(*controller);
    Camera& camera = *Camera::Main(world);
    CameraShake* shake = camera.GetComponent<CameraShake>();
    out.hasShake = shake != nullptr;
    if (!shake) return out;
    out.shakeSeconds = shake->seconds;
    if (!shakes) shake->SetEnabled(false);
    DrawnPoses poses;
    const auto step = [&] {
        world.StepFrames(1);
        poses.Begin(world);
        out.frames.push_back({camera.transform().position(), camera.transform().rotation(),
                              gl::DrawnCamera::Of(camera, poses).position});
    };
    for (int i = 0; i < 120 && controller->GetGameStatus() != Status::Play; ++i) step();
    if (controller->GetGameStatus() != Status::Play) return out;
    for (int i = 0; i < 30; ++i) step();
    controller->GetPlayerController()->HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
    out.hitFrame = static_cast<int>(out.frames.size());
    for (int i = 0; i < 60; ++i) step();
    return out;
}

TEST(CameraShakeInGameTest, TheDrawnCameraShakesOnThePlayersHitAndSettlesTheGamesCameraNever) {
    testing_support::ScopedStoreFolder store{"splat-camera-shake"};
    const Played shaking = Play(true);
    const Played still = Play(false);
    ASSERT_TRUE(shaking.hasShake) << "the match's camera has a shake";
    ASSERT_GE(shaking.hitFrame, 0);
    ASSERT_EQ(shaking.frames.size(), still.frames.size());
    ASSERT_EQ(shaking.hitFrame, still.hitFrame);
    const int settled = shaking.hitFrame + static_cast<int>(std::ceil(shaking.shakeSeconds * 60)) + 1;
    float first = 0, largestAfter = 0;
    for (std::size_t i = 0; i < shaking.frames.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i << " (the hit's: " << shaking.hitFrame << ")");
        const Seen& a = shaking.frames[i];
        const Seen& b = still.frames[i];
        // The game's camera is the same, bit for bit, shake or not.
        ASSERT_EQ(a.position, b.position);
        ASSERT_EQ(a.rotation, b.rotation);
        const float off = glm::length(a.drawn - b.drawn);
        const int at = static_cast<int>(i);
        if (at < shaking.hitFrame || at >= settled) {
            EXPECT_EQ(a.drawn, b.drawn) << "drawn where the game's camera is";
        } else if (at == shaking.hitFrame) {
            first = off;
        } else {
            largestAfter = std::max(largestAfter, off);
        }
    }
    EXPECT_GT(first, 0.05f) << "the drawn camera moves in the hit's frame";
    EXPECT_LT(first, 0.5f) << "a small shake";
    EXPECT_GT(largestAfter, 0.0f) << "it goes on for a while";
    EXPECT_LE(largestAfter, first + 1e-4f) << "and dies away";
}

}  // namespace camera_shake_in_game_test
