/*
 * Drives a camera director through shots of differing priority and reads back the pose it gives
 * the real camera. Each frame the live shot is the enabled one of highest priority, and among
 * equals the one enabled last. When it changes, the director cuts if the blend time is zero or
 * less, and otherwise blends with the chosen ease. The frame that first sees a change is frame 0
 * of the blend, so tests step one frame more than the blend's own count. Aimed shots, late moves,
 * a switched-off director and scene data are covered too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "engine/vcam/CameraDirector.h"
#include "engine/vcam/VirtualCamera.h"
#include "engine/vcam/VirtualCameraSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Turns the forward axis by the rotation and measures its heading about the vertical: 0 degrees
// along +z and 90 along +x. Pitch and roll are not seen by it.
float Yaw(const Quat& q) {
    const Vec3 f = q * math::kForward;
    return glm::degrees(std::atan2(f.x, f.z));
}

class CameraDirectorTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    // The members below build on one another in declaration order, world first and then the object
    // that carries both the camera and the director, so they must not be reordered.
    SceneObject& realObject = world.CreateObject("Main Camera");
    Camera& camera = realObject.AddComponent<Camera>();
    CameraDirector& director = realObject.AddComponent<CameraDirector>();

    // The component goes onto an active object, so shots count as enabled in the order they are
    // made. Tests with equal priorities depend on that. The priority is set afterwards and is
    // taken up on the next frame.
    VirtualCamera& Shot(const std::string& name, int priority, Vec3 position = {0, 0, 0}, float yaw = 0,
                        float fov = 60) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles({0, yaw, 0});
        auto& v = o.AddComponent<VirtualCamera>();
        v.priority = priority;
        v.fieldOfView = fov;
        return v;
    }
    void Frames(int n) { testing_support::Step(world, n); }
};

TEST_F(CameraDirectorTest, ShowsTheHighestPriorityAndOfEqualOnesTheLastEnabled) {
    director.blendTime = 0;
    VirtualCamera& a = Shot("A", 10, {1, 0, 0});
    VirtualCamera& b = Shot("B", 20, {2, 0, 0});
    VirtualCamera& c = Shot("C", 20, {3, 0, 0});  // made after B, same priority
    VirtualCamera* const none = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
        VirtualCamera* shown;
    };
    // The steps build on one another, so their order matters. After C is enabled again it is the
    // latest of the two at priority 20, then B's object going off and on makes B the latest, which
    // is why B, not C, follows once A is destroyed.
    const std::vector<Step> steps = {
        {"the later of two equals", [] {}, &c},
        {"disabling it falls back", [&] { c.SetEnabled(false); }, &b},
        {"enabled again: the latest", [&] { c.SetEnabled(true); }, &c},
        // Switching the object off and on makes the earlier-made one the latest.
        {"object off and on", [&] {
             b.sceneObject().SetActive(false);
             b.sceneObject().SetActive(true);
         }, &b},
        {"a higher priority", [&] { a.priority = 30; }, &a},
        {"destroyed: gone at once", [&] { world.Destroy(a.sceneObject()); }, &b},
        {"its object inactive", [&] { b.sceneObject().SetActive(false); }, &c},
        {"none live", [&] { c.SetEnabled(false); }, none},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        Frames(1);
        // The director's own record and the system's choice must agree, also when both are null.
        EXPECT_EQ(director.shownCamera(), s.shown);
        EXPECT_EQ(VirtualCameraSystem::Of(world).Live(), s.shown);
        if (s.shown) {
            EXPECT_EQ(realObject.transform().position(), s.shown->transform().position());
        }
    }
    // With nothing live the camera stays where the last shot left it.
    EXPECT_EQ(realObject.transform().position(), Vec3(3, 0, 0));
}

TEST_F(CameraDirectorTest, ALinearBlendOfOneSecondLandsOnTheFrame) {
    // 60 frames of 1/60 s make the second.
    ASSERT_FLOAT_EQ(world.project().headlessFrameTime, 1.0f / 60.0f);
    director.blendTime = 1;
    director.blendEase = Ease::Linear;
    Shot("From", 10, {0, 0, 0}, 0, 40);
    VirtualCamera& to = Shot("To", 5, {60, 6, 0}, 90, 100);
    // One frame with only From on top gives the director a shot to blend away from before the
    // priority changes.
    Frames(1);
    to.priority = 20;
    struct Expect {
        int frame;  // frames after the change was seen (0: that frame)
        float fraction;
    };
    const Expect expects[] = {{0, 0}, {1, 1 / 60.0f}, {15, 0.25f}, {30, 0.5f}, {59, 59 / 60.0f}, {60, 1}, {61, 1}};
    // Starting at -1 makes the first entry step 0 - (-1) = 1 frame, the one on which the change is
    // seen and the fraction is still 0. The next entries step 1, 14, 15 and so on. At frame 15 the
    // fraction is 0.25, so x is 15, y is 1.5, yaw is 22.5 and the field of view is 55.
    int at = -1;
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.frame);
        Frames(e.frame - at);
        at = e.frame;
        const CameraPose& p = director.shownPose();
        EXPECT_NEAR(p.position.x, 60 * e.fraction, 1e-3f);
        EXPECT_NEAR(p.position.y, 6 * e.fraction, 1e-4f);
        EXPECT_NEAR(Yaw(p.rotation), 90 * e.fraction, 1e-2f);
        EXPECT_NEAR(p.fieldOfView, 40 + 60 * e.fraction, 1e-3f);
        EXPECT_EQ(director.blending(), e.frame < 60);
        // The real camera carries the pose.
        EXPECT_EQ(realObject.transform().position(), p.position);
        EXPECT_EQ(camera.fieldOfView, p.fieldOfView);
    }
    // Compared without tolerance: the finished pose has to be the shot's own, not an interpolation
    // that ends close to it.
    EXPECT_EQ(realObject.transform().position(), Vec3(60, 6, 0)) << "a finished blend is exact";
}

TEST_F(CameraDirectorTest, TheEaseShapesTheBlendAndZeroTimeCuts) {
    struct Case {
        float time;
        Ease ease;
        int frames;  // after the change
        float fraction;
    };
    // A negative time cuts just as zero does. InQuad half-way gives 0.5 * 0.5 = 0.25, so x is 2.5.
    // 15 frames are half of the 0.5 s blend, where OutCubic gives 1 - 0.125 = 0.875, so x is 8.75.
    const Case cases[] = {
        {0, Ease::Linear, 0, 1},
        {-1, Ease::Linear, 0, 1},
        {1, Ease::InQuad, 30, 0.25f},
        {0.5f, Ease::OutCubic, 15, Evaluate(Ease::OutCubic, 0.5f)},
    };
    VirtualCamera& from = Shot("From", 10, {0, 0, 0});
    VirtualCamera& to = Shot("To", 5, {10, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " s, " << EnumName(c.ease));
        // Each case first cuts back to From, with the blend time at zero and one frame stepped.
        // Without this it would start from wherever the case before left the camera.
        director.blendTime = 0;
        from.priority = 10, to.priority = 5;
        Frames(1);
        director.blendTime = c.time;
        director.blendEase = c.ease;
        to.priority = 20;
        Frames(1 + c.frames);
        EXPECT_NEAR(director.shownPose().position.x, 10 * c.fraction, 1e-4f);
    }
}

TEST_F(CameraDirectorTest, AChangeMidBlendStartsFromThePoseOnScreen) {
    director.blendTime = 1;
    director.blendEase = Ease::Linear;
    Shot("A", 10, {0, 0, 0});
    VirtualCamera& b = Shot("B", 5, {60, 0, 0});
    VirtualCamera& c = Shot("C", 5, {0, 0, 60});
    Frames(1);
    b.priority = 20;
    // One frame on which the change is seen, then 30 frames of blending.
    Frames(31);  // half-way: x = 30
    ASSERT_NEAR(director.shownPose().position.x, 30, 1e-3f);
    c.priority = 30;
    Frames(1);  // the change is seen: still where it was
    EXPECT_NEAR(director.shownPose().position.x, 30, 1e-3f);
    EXPECT_NEAR(director.shownPose().position.z, 0, 1e-3f);
    // The shown camera names the shot being blended to from the first frame on, while the pose
    // still stands where the interrupted blend had brought it.
    EXPECT_EQ(director.shownCamera(), &c);
    Frames(30);  // half-way from (30, 0, 0) to (0, 0, 60)
    EXPECT_NEAR(director.shownPose().position.x, 15, 1e-3f);
    EXPECT_NEAR(director.shownPose().position.z, 30, 1e-3f);
    Frames(30);
    EXPECT_FALSE(director.blending());
    EXPECT_EQ(realObject.transform().position(), Vec3(0, 0, 60));
}

TEST_F(CameraDirectorTest, TheOldCameraIsFollowedWhileItLastsThenItsLastPoseHolds) {
    director.blendTime = 1;
    director.blendEase = Ease::Linear;
    VirtualCamera& from = Shot("From", 10, {0, 0, 0});
    VirtualCamera& to = Shot("To", 5, {60, 0, 0});
    Frames(1);
    to.priority = 20;
    Frames(1);
    // The outgoing end of the blend is read anew while its shot exists. Half-way between (0, 0,
    // 40) and (60, 0, 0) lies (30, 0, 20). Had the pose been frozen when the blend began, z would
    // be 0.
    from.transform().SetPosition({0, 0, 40});  // a follow camera keeps moving
    Frames(30);                                 // 30 frames in
    EXPECT_NEAR(director.shownPose().position.x, 30, 1e-3f);
    EXPECT_NEAR(director.shownPose().position.z, 20, 1e-3f);
    // From here on the pose held is (0, 0, 40). At 45 of 60 frames a quarter of it remains, so z
    // is 10, and x is three quarters of 60, or 45.
    world.Destroy(from.sceneObject());
    Frames(15);  // 45 frames in, from its last pose
    EXPECT_NEAR(director.shownPose().position.x, 45, 1e-3f);
    EXPECT_NEAR(director.shownPose().position.z, 10, 1e-3f);
}

TEST_F(CameraDirectorTest, LookAtAimsTheShotFromItsObjectsPosition) {
    director.blendTime = 0;
    VirtualCamera& v = Shot("V", 10, {0, 2, -10}, 135);  // its own rotation is not used
    SceneObject& target = world.CreateObject("Target");
    target.transform().SetPosition({10, 2, 0});
    v.lookAt = &target;
    Frames(1);
    const Vec3 forward = realObject.transform().forward();
    EXPECT_NEAR(glm::dot(forward, glm::normalize(Vec3(10, 0, 10))), 1, 1e-5f);
    EXPECT_NEAR(realObject.transform().up().y, 1, 1e-5f) << "upright";

    target.transform().SetPosition({0, 12, 0});  // it follows the target, also up and down
    Frames(1);
    EXPECT_NEAR(glm::dot(realObject.transform().forward(), glm::normalize(Vec3(0, 10, 10))), 1, 1e-5f);

    // The distance to the target is zero here, so there is no direction to aim along.
    target.transform().SetPosition({0, 2, -10});  // on the camera itself: the object's rotation
    Frames(1);
    EXPECT_NEAR(Yaw(realObject.transform().rotation()), 135, 1e-3f);

    // Moves the target off the camera, which aims the shot along +x at yaw 90 again. Otherwise the
    // yaw of 135 checked below would already hold before the target is destroyed and would prove
    // nothing.
    target.transform().SetPosition({10, 2, -10});
    Frames(1);
    world.Destroy(target);  // a missing target: the object's rotation again
    Frames(1);
    EXPECT_NEAR(Yaw(realObject.transform().rotation()), 135, 1e-3f);
}

// Moves its shot in LateUpdate, as a rig that follows the player does.
class LateMover : public Component {
public:
    // Must be set before the first frame is stepped, since the update uses it unchecked.
    Ref<SceneObject> shot;
    void LateUpdate() override { shot->transform().SetPosition(shot->transform().position() + Vec3(1, 0, 0)); }
};

TEST_F(CameraDirectorTest, AShotMovedInLateUpdateIsShownInThatFrame) {
    director.blendTime = 0;
    VirtualCamera& v = Shot("V", 10);
    world.CreateObject("Mover").AddComponent<LateMover>().shot = &v.sceneObject();
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        Frames(1);
        // The director has to read its shots after every LateUpdate. If it read them earlier, the
        // camera would trail by one unit and stand at 0 on the first frame.
        EXPECT_EQ(realObject.transform().position(), Vec3(static_cast<float>(frame), 0, 0));
    }
}

TEST_F(CameraDirectorTest, ADirectorSwitchedBackOnCutsToTheLiveShot) {
    director.blendTime = 1;
    Shot("A", 10, {0, 0, 0});
    VirtualCamera& b = Shot("B", 5, {10, 0, 0});
    Frames(1);
    director.SetEnabled(false);
    b.priority = 20;
    Frames(5);
    EXPECT_EQ(realObject.transform().position(), Vec3(0, 0, 0)) << "a disabled director moves nothing";
    director.SetEnabled(true);
    Frames(1);
    // The priority changed while the director was off. A blend of one second would still stand at
    // x = 0 on the frame that sees the change, so reaching 10 at once shows a cut.
    EXPECT_EQ(realObject.transform().position(), Vec3(10, 0, 0));
    EXPECT_FALSE(director.blending());
}

TEST_F(CameraDirectorTest, SceneDataSetsTheShotsAndTheBlend) {
    // The shot names its target by object name, and Player comes after it in the list, so the
    // reference cannot depend on the order of the objects.
    auto objects = SceneLoader(world).ParseScene(R"({"objects": [
        {"name": "Real", "components": [{"type": "Camera"},
                                        {"type": "CameraDirector", "blendTime": 0.5, "blendEase": "OutCubic"}]},
        {"name": "Follow", "position": [0, 3, -6],
         "components": [{"type": "VirtualCamera", "priority": 200, "fieldOfView": 45, "lookAt": "Player"}]},
        {"name": "Player", "position": [0, 3, 0]}
    ]})", "test.json");
    ASSERT_EQ(objects.size(), 3u);
    SceneObject& real = world.Attach(std::move(objects[0]));
    SceneObject& follow = world.Attach(std::move(objects[1]));
    SceneObject& player = world.Attach(std::move(objects[2]));
    const auto* d = real.GetComponent<CameraDirector>();
    const auto* v = follow.GetComponent<VirtualCamera>();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(d->blendTime, 0.5f);
    EXPECT_EQ(d->blendEase, Ease::OutCubic);
    EXPECT_EQ(v->priority, 200);
    EXPECT_EQ(v->lookAt.Get(), &player);
    Frames(1);
    // Exact after a single frame although the blend time is 0.5 s: the first shot a director shows
    // is not blended in.
    EXPECT_EQ(real.GetComponent<Camera>()->fieldOfView, 45);
    EXPECT_NEAR(real.transform().forward().z, 1, 1e-6f);

    try {
        SceneLoader(world).ParseScene(
            R"({"objects": [{"components": [{"type": "CameraDirector", "blendEase": "Wobbly"}]}]})", "bad.json");
        ADD_FAILURE() << "an unknown ease loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.file(), "bad.json");
        EXPECT_EQ(e.jsonPath(), "/objects/0/components/0/blendEase");
    }
}

}  // namespace

namespace {

// Two shots that both frame a body from opposite sides, or one aimed by its own rotation: on
// every frame of the blend between them the body stays in the picture, in front of the lens.
TEST_F(CameraDirectorTest, ABlendToAnAimedShotKeepsItsTargetInThePicture) {
    // The two shots look at the body from opposite sides in z, so the view turns most of the way
    // round during the blend. Turning and moving independently could swing the body out of the
    // picture on the way.
    director.blendTime = 1;
    SceneObject& body = world.CreateObject("Body");
    body.transform().SetPosition({0, 1, 0});
    struct Case {
        const char* what;
        bool fromAimed;
    };
    for (const Case c : {Case{"from an aimed shot", true}, Case{"from a shot turned by hand", false}}) {
        SCOPED_TRACE(c.what);
        VirtualCamera& behind = Shot(std::string("Behind ") + c.what, 20, {-1, 9, -12});
        if (c.fromAimed) behind.lookAt = &body;
        else behind.transform().SetRotation(math::LookRotation(Vec3(1.5f, -6, 12), math::kUp));  // the body low on screen
        Frames(2);
        VirtualCamera& front = Shot(std::string("Front ") + c.what, 30, {-2, 2.5f, 3.5f});
        front.lookAt = &body;
        // 60 frames of blending and one on which the change is seen, 61 in all. The quotient is
        // rounded because the float frame time need not divide one second into exactly 60.
        const int frames = static_cast<int>(std::lround(1 / world.project().headlessFrameTime)) + 1;
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            const Vec3 s = camera.WorldToScreenPoint(body.transform().position());
            const Vec2 screen = Screen::SizeOf(&world);
            // Depth is checked as well as position, because a point behind the lens can still
            // project to coordinates inside the picture.
            EXPECT_GT(s.z, 0) << "frame " << f;
            EXPECT_TRUE(s.x >= 0 && s.x <= screen.x && s.y >= 0 && s.y <= screen.y)
                << "frame " << f << ": at " << s.x << ", " << s.y;
            // When both ends aim at the body, it must stay centred within a pixel throughout, not
            // only at the two ends.
            if (c.fromAimed) {
                EXPECT_NEAR(s.x, screen.x / 2, 1) << "frame " << f;
                EXPECT_NEAR(s.y, screen.y / 2, 1) << "frame " << f;
            }
        }
        EXPECT_EQ(realObject.transform().position(), front.transform().position());
        // Both shots have to go before the next case: the front one, at priority 30, would
        // otherwise stay live over the new one at 20.
        world.Destroy(behind.sceneObject());
        world.Destroy(front.sceneObject());
        Frames(1);
    }
}

}  // namespace

namespace {

// An aimed shot puts its target in the middle of the picture's width, at its chosen height.
TEST_F(CameraDirectorTest, AnAimedShotPutsItsTargetAtItsScreenHeight) {
    director.blendTime = 0;
    SceneObject& body = world.CreateObject("Body");
    body.transform().SetPosition({3, 0, 20});
    VirtualCamera& v = Shot("V", 10, {0, 6, 0}, 0, 50);
    v.lookAt = &body;
    const Vec2 screen = Screen::SizeOf(&world);
    for (const float height : {0.5f, 0.25f, 0.1f, 0.8f}) {
        SCOPED_TRACE("height " + std::to_string(height));
        // A fraction of the picture's height: 0.25 on a picture 1000 pixels high puts the target
        // at y = 250. The change is made on the live shot and shows on the next frame, since the
        // blend time is zero.
        v.lookAtScreenY = height;
        Frames(1);
        const Vec3 s = camera.WorldToScreenPoint(body.transform().position());
        EXPECT_GT(s.z, 0);
        EXPECT_NEAR(s.x, screen.x / 2, 0.5f);
        EXPECT_NEAR(s.y, screen.y * height, 0.5f);
        // The right axis is tested instead of the up axis because the shot is pitched towards its
        // target. Only roll would lift the right axis out of the horizontal.
        EXPECT_NEAR(realObject.transform().right().y, 0, 1e-5f) << "upright";
    }
}

}  // namespace
