// The real InGame scene drawn at 60 frames a second over 50 physics steps: the running player's
// body and the follow camera move on in every drawn frame, by even amounts, together.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawnPoses.h"
#include "engine/gl/DrawnCamera.h"
#include "game/cameras/InGameCameraController.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "game/match/InGameController.h"
#include "support/HoldRivals.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;

namespace smooth_motion_testing {

using Status = game::InGameConstant::InGameStatus;

// Brings the world to a match in play, holds a finger in a forward push until the player is at
// speed, then samples the drawn z of body and camera after each of 19 further frames. Both samples
// of a frame come from one DrawnPoses, begun anew for that frame, so they can be compared with
// each other. The moves between neighbouring samples are then held against the body's mean move.
TEST(SmoothMotionInGameTest, TheRunningPlayerAndTheFollowCameraMoveOnEvenlyInEveryDrawnFrame) {
    testing_support::ScopedStoreFolder store{"splat-smooth-motion"};
    World world(testing_support::TestOptions());
    // The test depends on this rate: a frame lasts 16.7 ms and a physics step 20 ms, so about one
    // frame in six gets no step, and a position taken straight from physics would stand still
    // there.
    ASSERT_NEAR(world.project().headlessFrameTime, 1.0f / 60, 1e-6f);
    auto source = std::make_unique<ScriptedInput>();
    ScriptedInput& input = *source;
    InputState::Of(world).SetSource(std::move(source));
    world.LoadScene("InGame");
    auto* controller = world.FindObjectOfType<game::InGameController>();
    ASSERT_TRUE(controller && controller->GetPlayerController());
    testing_support::HoldRivals(*controller);
    for (int i = 0; i < 120 && controller->GetGameStatus() != Status::Play; ++i) world.StepFrames(1);
    ASSERT_EQ(controller->GetGameStatus(), Status::Play);

    // Finger down low on the screen and pushed up: straight ahead at full speed, along +z.
    const Vec2 start{540, 500};
    input.Add(InputEvent::MouseDown(0, start));
    // Queued one frame after the press. No release follows, so the push lasts through all the
    // samples.
    input.Add(InputEvent::MouseMove({start.x, start.y + 300}), 1);
    world.StepFrames(90);  // up to speed

    const Transform& body = controller->GetPlayerController()->playerView->transform();
    const Camera* camera = controller->cameraController->mainCamera->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    DrawnPoses poses;
    std::vector<float> bodyZ, cameraZ;
    for (int frame = 0; frame < 19; ++frame) {
        world.StepFrames(1);
        poses.Begin(world);
        bodyZ.push_back(poses.Position(body).z);
        cameraZ.push_back(gl::DrawnCamera::Of(*camera, poses).position.z);
    }
    ASSERT_EQ(controller->GetGameStatus(), Status::Play);
    // 19 samples hold 18 moves, hence the size less one. With a mean of 0.1, each move must lie
    // between 0.075 and 0.125, so a frame standing still fails.
    const float mean = (bodyZ.back() - bodyZ.front()) / static_cast<float>(bodyZ.size() - 1);
    ASSERT_GT(mean, 0.05f) << "the player runs";
    for (std::size_t i = 1; i < bodyZ.size(); ++i) {
        SCOPED_TRACE("drawn frame " + std::to_string(i));
        const float bodyMove = bodyZ[i] - bodyZ[i - 1], cameraMove = cameraZ[i] - cameraZ[i - 1];
        EXPECT_NEAR(bodyMove, mean, 0.25f * mean) << "the body moves on by a frame's worth";
        EXPECT_NEAR(cameraMove, mean, 0.25f * mean) << "and the camera with it";
        EXPECT_NEAR(bodyZ[i] - cameraZ[i], bodyZ[0] - cameraZ[0], 0.01f) << "the player keeps its place on the screen";
    }
}

}  // namespace smooth_motion_testing
