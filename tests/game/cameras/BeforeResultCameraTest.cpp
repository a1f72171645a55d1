#include "game/cameras/BeforeResultCamera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/game/cameras/CameraRigFixture.h"

using namespace engine;
using game::BeforeResultCamera;

namespace {

class BeforeResultCameraTest : public testing_support::CameraRigFixture {
protected:
    game::InGameCameraController& rig = SpawnRig();
    // Bound through rig, so it must stay declared after it: members are initialised in the order
    // they are declared.
    BeforeResultCamera& shot = *rig.beforeResultCamera;
    SceneObject& player = Body("PlayerRagdoll", {1, 0.5f, 30});

    // The real camera where the follow camera stood at the end of a match.
    Vec3 EndOfPlay() {
        rig.Init();
        rig.UpdatePosition(player.transform().position());
        Frames(1);
        return rig.mainCamera->transform().position();
    }
};

TEST_F(BeforeResultCameraTest, AfterASuccessItStartsHalfwayAndPullsBackToItsStartInOneSecond) {
    const Vec3 camera = EndOfPlay();
    rig.SetBeforeResultCameraTarget(player, true);
    rig.ShowBeforeResultCamera(true);
    const Vec3 start = camera + Vec3(0, 0.5f, 0);
    EXPECT_EQ(shot.startCameraPosition, start);
    EXPECT_EQ(shot.transform().position(), start);
    EXPECT_EQ(shot.resultCamera->priority, 290);
    EXPECT_TRUE(shot.isResult);

    const Vec3 target = player.transform().position();
    const float dt = FrameTime();
    struct Pin {
        int frame;
        float reach;  // share of the way from the target to the start
    };
    // Half the way at time 0, the whole way at one second (frame 60 at the fixed frame time).
    const Pin pins[] = {{1, 0.5f + 0.5f * dt}, {30, 0.75f}, {59, 0.5f + 0.5f * 59 * dt}, {60, 1}, {61, 1}};
    // Frames already stepped since the shot was shown; each pin advances only the difference, so
    // the steps are 1, 29, 29, 1 and 1. The last pin shows that the reach stops at 1 instead of
    // running past the start.
    int at = 0;
    for (const Pin& p : pins) {
        SCOPED_TRACE("frame " + std::to_string(p.frame));
        Frames(p.frame - at);
        at = p.frame;
        const Vec3 expected = target + (start - target) * p.reach;
        EXPECT_NEAR(glm::distance(shot.transform().position(), expected), 0, 1e-4f);
    }
    EXPECT_EQ(Live(), shot.resultCamera.Get());
    // Done pulling back: a body that moves on no longer moves the shot.
    const Vec3 done = shot.transform().position();
    player.transform().SetPosition(target + Vec3(0, 0, 3));
    Frames(5);
    EXPECT_EQ(shot.transform().position(), done);
}

// After a failure the shot follows the knocked-out body, however far it is thrown: from the side
// the camera stood on, no farther than kFallFarthest, the body low in the picture; the next
// attempt gives the lens back its own height.
TEST_F(BeforeResultCameraTest, AfterAFailureItFollowsTheBodyFromTheCamerasSideAtAHeldDistance) {
    const Vec3 camera = EndOfPlay();
    const float authoredScreenY = shot.resultCamera->lookAtScreenY;
    rig.SetBeforeResultCameraTarget(player, false);
    rig.ShowBeforeResultCamera(false);
    EXPECT_FALSE(shot.isResult);
    const Vec3 side = glm::normalize(camera + Vec3(0, 0.5f, 0) - player.transform().position());
    const Vec3 offset = side * BeforeResultCamera::kFallFarthest;
    EXPECT_NEAR(glm::distance(shot.transform().position(), player.transform().position() + offset), 0, 1e-4f);
    EXPECT_EQ(shot.resultCamera->lookAtScreenY, BeforeResultCamera::kFallScreenY);
    const Vec3 throws[] = {{12, 6, 20}, {-30, -15, 4}, {0, -40, 0}};
    for (const Vec3& to : throws) {
        SCOPED_TRACE("thrown to " + std::to_string(to.x) + ", " + std::to_string(to.y) + ", " + std::to_string(to.z));
        player.transform().SetPosition(to);
        Frames(1);
        const Vec3 fromBody = shot.transform().position() - to;
        EXPECT_NEAR(glm::length(glm::cross(fromBody, side)), 0, 1e-3f) << "off the side the camera stood on";
        EXPECT_GE(glm::length(fromBody), BeforeResultCamera::kFallNearest - 1e-3f);
        EXPECT_LE(glm::length(fromBody), BeforeResultCamera::kFallFarthest + 1e-3f);
    }
    // Thrown away from the camera: the shot keeps up at its farthest distance.
    player.transform().SetPosition(player.transform().position() - side * 30.0f);
    Frames(1);
    EXPECT_NEAR(glm::distance(shot.transform().position(), player.transform().position() + offset), 0, 1e-3f);
    // Thrown towards the camera: the shot backs off to its nearest distance.
    player.transform().SetPosition(player.transform().position() + side * 4.0f);
    Frames(1);
    EXPECT_NEAR(glm::dot(shot.transform().position() - player.transform().position(), side), BeforeResultCamera::kFallNearest, 1e-3f);
    EXPECT_EQ(shot.resultCamera->lookAt.Get(), &player);
    EXPECT_EQ(Live(), shot.resultCamera.Get());
    rig.Init();
    EXPECT_EQ(shot.resultCamera->lookAtScreenY, authoredScreenY);
}

TEST_F(BeforeResultCameraTest, ThePlayersBodyHoldsTheTargetUntilTheNextAttempt) {
    SceneObject& rivalA = Body("RivalA", {2, 0, 10});
    SceneObject& rivalB = Body("RivalB", {-2, 0, 12});
    struct Step {
        SceneObject* body;
        bool isPlayer;
        bool initFirst;
        SceneObject* expected;
    };
    const Step steps[] = {
        {&rivalA, false, true, &rivalA},
        {&rivalB, false, false, &rivalB},  // a later knock-out takes over
        {&player, true, false, &player},
        {&rivalA, false, false, &player},  // not any more
        {&rivalB, false, true, &rivalB},   // a new attempt lets it go
    };
    // The rows share one rig and build on each other, so their order matters: the fourth passes
    // false for isPlayer yet still expects the player, held since the third.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.body->name() + (s.initFirst ? " after Init" : ""));
        if (s.initFirst) rig.Init();
        rig.SetBeforeResultCameraTarget(*s.body, s.isPlayer);
        EXPECT_EQ(shot.target.Get(), s.expected);
        EXPECT_EQ(shot.resultCamera->lookAt.Get(), s.expected);
        EXPECT_EQ(shot.isShowPlayer, s.expected == &player);
    }
}

TEST_F(BeforeResultCameraTest, NoMainCameraIsReportedAndTheShotStartsWhereItStands) {
    rig.mainCamera->sceneObject().SetActive(false);
    shot.transform().SetPosition({4, 5, 6});
    rig.SetBeforeResultCameraTarget(player, true);
    LogCapture log;
    rig.ShowBeforeResultCamera(false);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "BeforeResultCamera on 'BeforeResultCamera': the scene has no main camera"));
    // Exactly where the shot stood: the half unit of height is added only to a real camera's
    // position, so y stays 5, not 5.5.
    EXPECT_EQ(shot.startCameraPosition, Vec3(4, 5, 6));
    EXPECT_EQ(shot.resultCamera->priority, 290);
}

}  // namespace
