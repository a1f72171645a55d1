/*
 * Checks the orbiting end shots, result and lose, on the rig prefab. Each fixture gives its shot a
 * target; showing it places the camera 30 degrees left of the target's flat facing, at a set
 * distance and height, and raises it to priority 300, after which stepped frames turn it about the
 * target. The result shot appears at once, while the lose shot waits half a second of real time,
 * during which Init can call it off.
 */
#include "game/cameras/OrbitCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "game/cameras/LoseCamera.h"
#include "game/cameras/ResultCamera.h"
#include "tests/game/cameras/CameraRigFixture.h"

using namespace engine;

namespace {

// The flat direction from `center` to the shot, in degrees of yaw (positive: to the right).
float YawFrom(const SceneObject& center, const Transform& shot) {
    // With x as the first argument the angle is 0 along +z and 90 along +x, so it can be compared
    // directly with a yaw.
    const Vec3 d = shot.position() - center.transform().position();
    return glm::degrees(std::atan2(d.x, d.z));
}
float FlatDistance(const SceneObject& center, const Transform& shot) {
    Vec3 d = shot.position() - center.transform().position();
    d.y = 0;
    return glm::length(d);
}

class ResultCameraTest : public testing_support::CameraRigFixture {
protected:
    game::InGameCameraController& rig = SpawnRig();
    game::ResultCamera& shot = *rig.resultCamera;
    SceneObject& player = Body("PlayerBody", {2, 0, 50}, 90);  // facing +x

    void SetUp() override {
        shot.Player = &player;
        rig.Init();
    }
};

TEST_F(ResultCameraTest, ShowPlacesTheShotOffThePlayersFacingAtItsDistanceAndHeight) {
    rig.ShowResultCamera();
    // Facing +x (yaw 90) turned by -30: yaw 60, offset.z away, offset.y up.
    const float d = shot.offset.z;
    // At yaw 60 the shot stands at x = 2 + 0.866 d and z = 50 + 0.5 d.
    const Vec3 expected = player.transform().position() + Vec3(d * std::sin(glm::radians(60.0f)), shot.offset.y, d * std::cos(glm::radians(60.0f)));
    EXPECT_NEAR(glm::distance(shot.transform().position(), expected), 0, 1e-4f);
    EXPECT_EQ(shot.resultCamera->priority, 300);
    // Turned about the player, the lens stays on the player.
    EXPECT_EQ(shot.resultCamera->lookAt.Get(), &player);
    EXPECT_TRUE(shot.isResult);
    Frames(1);
    EXPECT_EQ(Live(), shot.resultCamera.Get());
}

TEST_F(ResultCameraTest, TheOrbitStopsOnItsStopAngleAtTheFrameItIsReached) {
    struct Case {
        float speed;
        int stopFrame;   // 35 degrees at the speed, in frames of 1/60 s
        float endYaw;    // off the player's facing
    };
    // At 3 degrees per second, 35 degrees take 11.67 s, or 700 frames. The shot starts at -30, so
    // it ends at -30 + 35 = 5, or at -65 when the speed is negative; the total counts the size of
    // the turn, so it reaches 35 either way.
    const Case cases[] = {{3, 700, 5}, {6, 350, 5}, {-3, 700, -65}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        rig.Init();
        shot.rotateSpeed = c.speed;
        rig.ShowResultCamera();
        Frames(c.stopFrame - 1);
        EXPECT_LT(shot.totalRotateAngle, 35);
        const Vec3 before = shot.transform().position();
        Frames(1);
        // Exact equality asks for the last step to be cut to fit: a plain sum of 700 float steps
        // could land slightly off 35.
        EXPECT_EQ(shot.totalRotateAngle, 35);
        EXPECT_NE(shot.transform().position(), before);
        EXPECT_NEAR(YawFrom(player, shot.transform()), 90 + c.endYaw, 1e-2f);
        EXPECT_NEAR(FlatDistance(player, shot.transform()), shot.offset.z, 1e-3f);
        EXPECT_NEAR(shot.transform().position().y, shot.offset.y, 1e-4f);
        const Vec3 stopped = shot.transform().position();
        Frames(60);
        EXPECT_EQ(shot.transform().position(), stopped);
    }
}

TEST_F(ResultCameraTest, WithoutAPlayerTheShotIsReportedAndNotShown) {
    shot.Player.Reset();
    LogCapture log;
    rig.ShowResultCamera();
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "ResultCamera on 'ResultCamera': Player is not set"));
    EXPECT_EQ(shot.resultCamera->priority, 10);
    EXPECT_FALSE(shot.isResult);
}

class LoseCameraTest : public testing_support::CameraRigFixture {
protected:
    game::InGameCameraController& rig = SpawnRig();
    game::LoseCamera& shot = *rig.loseCamera;
    SceneObject& ragdoll = Body("LoseCameraPoint", {-1, 0.4f, 20});

    void SetUp() override {
        rig.Init();
        rig.SetLoseCameraTarget(ragdoll);
    }
    bool Shown() const { return shot.resultCamera->priority == 300; }
};

TEST_F(LoseCameraTest, TheShotAppearsHalfASecondOfRealTimeAfterShow) {
    // Zero comes last, because the checks after the loop expect a shot that has appeared but not
    // turned. With scaled time stopped, a delay counted in scaled time would not run out at frame
    // 30.
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        world.time().SetTimeScale(timeScale);
        rig.Init();
        EXPECT_EQ(shot.resultCamera->lookAt.Get(), &ragdoll);
        rig.ShowLoseCamera();
        Frames(29);
        EXPECT_FALSE(Shown());
        EXPECT_FALSE(shot.isResult);
        Frames(1);  // 0.5 s
        EXPECT_TRUE(Shown());
        EXPECT_TRUE(shot.isResult);
        // Placed at -30 by the delayed call, then this frame's step of the orbit.
        EXPECT_NEAR(YawFrom(ragdoll, shot.transform()), -30 + 3 * FrameTime() * timeScale, 1e-3f);
        EXPECT_NEAR(FlatDistance(ragdoll, shot.transform()), 5, 1e-3f);
        EXPECT_NEAR(shot.transform().position().y, ragdoll.transform().position().y + 3, 1e-4f);
        EXPECT_EQ(Live(), shot.resultCamera.Get());
    }
    // Scaled time stood still: the shot has not turned.
    EXPECT_EQ(shot.totalRotateAngle, 0);
    world.time().SetTimeScale(1);
    Frames(60);
    EXPECT_NEAR(shot.totalRotateAngle, 3, 1e-3f);
}

TEST_F(LoseCameraTest, ATumblingBodyIsCircledFromItsFlatFacingAtTheFullDistance) {
    // The pitch shrinks the facing's flat part to cos 70 = 0.342; used without normalising, it
    // would bring the shot in to 1.71 instead of 5.
    ragdoll.transform().SetEulerAngles({70, 90, 0});  // nose down, turned to +x
    rig.ShowLoseCamera();
    Frames(30);
    ASSERT_TRUE(Shown());
    EXPECT_NEAR(YawFrom(ragdoll, shot.transform()), 60 + 3 * FrameTime(), 1e-3f);
    EXPECT_NEAR(FlatDistance(ragdoll, shot.transform()), 5, 1e-3f);
}

TEST_F(LoseCameraTest, ANewAttemptCallsOffAShotStillWaiting) {
    rig.ShowLoseCamera();
    Frames(10);
    EXPECT_TRUE(shot.showPending());
    rig.Init();
    EXPECT_FALSE(shot.showPending());
    // Runs well past frame 30, when the cancelled call would have come due.
    Frames(60);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(shot.isResult);
}

TEST_F(LoseCameraTest, ATargetGoneBeforeTheShotAppearsIsReported) {
    rig.ShowLoseCamera();
    Frames(10);
    world.Destroy(ragdoll);
    LogCapture log;
    // These 20 frames complete the delay's 30, so it is the delayed call that meets the missing
    // target, not ShowLoseCamera.
    Frames(20);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "LoseCamera on 'LoseCamera': no target to look at"));
    EXPECT_FALSE(Shown());
}

}  // namespace
