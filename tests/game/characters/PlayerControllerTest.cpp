/*
 * These tests drive a player character in a small headless world and check how touches become
 * steering, throws, joystick display and camera calls. Scripted input events enter through the
 * world's input state, a driver component calls the player's Move() once per physics step, and the
 * checks then read the player, its body, the joystick and the recording camera rig. Time is
 * counted in physics steps and not in frames, because some frames run no step. A round starts with
 * Init() followed by StartGame(), and the tests that loop over cases repeat this on the same
 * player.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/characters/CharacterCameraRig.h"
#include "game/characters/Joystick.h"
#include "game/characters/PlayerController.h"
#include "game/characters/RagdollCharacterView.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"
#include "tests/game/characters/CharacterFixture.h"

using namespace engine;
using game::CharacterControllerBase;
using game::PlayerController;

namespace {

// The player with its throws noted.
class ThrowRecordingPlayer : public PlayerController {
public:
    // The arguments exactly as Attack() received them, so a test can check the power and angle
    // apart from what the body does with them.
    struct Throw {
        float forwardRate, throwAngle;
    };
    std::vector<Throw> throws;
    // Records first and then forwards to the real Attack(). Without the forward call the body
    // would not start its throw, and the IsAttacking() checks would fail.
    void Attack(float forwardRate, float throwAngle) override {
        throws.push_back({forwardRate, throwAngle});
        PlayerController::Attack(forwardRate, throwAngle);
    }
};

// Replaces three camera calls with records and does not call the base versions, so no camera is
// switched through them. The stored pointers are compared by identity and are not owned here.
class PlayerCameraRigProbe : public game::CharacterCameraRig {
public:
    // One entry per call, in call order. The flag is the isPlayer argument, which the knock-out
    // test expects to be true.
    std::vector<std::pair<SceneObject*, bool>> beforeResult;
    std::vector<SceneObject*> lose;
    int runCameras = 0;
    void SetBeforeResultCameraTarget(SceneObject& target, bool isPlayer) override { beforeResult.emplace_back(&target, isPlayer); }
    void SetLoseCameraTarget(SceneObject& target) override { lose.push_back(&target); }
    void ShowRunCamera() override { ++runCameras; }
};

// Stands in for the match controller: the player moves once per physics step.
class PlayerStepDriver : public Component {
public:
    Ref<PlayerController> player;
    int steps = 0;
    // The count goes up even when no player is set, so RunSteps() can still finish. Move() runs
    // inside the same step, so its effects are in place once a wait on the count returns.
    void FixedUpdate() override {
        ++steps;
        if (player) player->Move();
    }
};

// Signed shortest turn in degrees, which copes with the wrap at 360: from 350 to 10 the raw
// difference is -340 and the remainder is 20.
float YawChange(float before, float after) { return std::remainder(after - before, 360.0f); }

class PlayerControllerTest : public ::testing::Test {
protected:
    static constexpr float kStep = Time::kFixedStep;
    // Screen position in pixels where the touches begin. The UI test places its button around this
    // point, so moving it means moving the button too.
    static constexpr Vec2 kStart{500, 800};

    World world{testing_support::TestOptions()};
    // This pointer and the four below it are borrowed: the world holds the objects, and the
    // fixture keeps plain pointers to reach them.
    ScriptedInput* script = nullptr;
    PlayerStepDriver* driver = nullptr;
    ThrowRecordingPlayer* player = nullptr;
    game::Joystick* joystick = nullptr;
    PlayerCameraRigProbe* rig = nullptr;
    std::shared_ptr<CharacterControllerBase::CharacterList> list = std::make_shared<CharacterControllerBase::CharacterList>();

    void SetUp() override {
        auto s = std::make_unique<ScriptedInput>();
        // The raw pointer has to be taken before the move on the next line, which leaves the
        // unique_ptr empty.
        script = s.get();
        InputState::Of(world).SetSource(std::move(s));
        SceneObject& floor = world.CreateObject("Floor");
        // With a height scale of 1, a centre at -0.5 puts the top of a unit box at y = 0.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.transform().SetLocalScale({200, 1, 200});
        floor.AddComponent<BoxCollider>();

        SceneObject& c = world.Instantiate(testing_support::CharacterPrefab(world)->root());
        auto* base = c.GetComponent<CharacterControllerBase>();
        // The prefab comes with a plain CharacterControllerBase. The recording player is added
        // beside it, takes over its references, and then the base is destroyed, so the copying
        // must come before the Destroy() call.
        player = &c.AddComponent<ThrowRecordingPlayer>();
        player->root = base->root;
        player->playerView = base->playerView;
        player->lifeView = base->lifeView;
        // Round values that make the expected results easy to work out: at 0.02 s a step, 5 units
        // a second is 0.1 units per step and 90 degrees a second is 1.8 degrees per step.
        player->moveSpeed = 5;
        player->rotateAngle = 90;
        world.Destroy(*base);
        // Carries out the pending removal now, so the character is left with one controller before
        // it joins the list and the world starts stepping.
        world.FlushDestroyed();
        list->emplace_back(player);

        SceneObject& joystickObject = world.CreateObject("Joystick");
        joystick = &joystickObject.AddComponent<game::Joystick>();
        player->joystickScript = joystick;
        SceneObject& effect = world.CreateObject("ResultEffect");
        player->resultEffectRoot = &effect;
        rig = &world.CreateObject("Rig").AddComponent<PlayerCameraRigProbe>();
        player->cameraController = rig;

        driver = &world.CreateObject("Driver").AddComponent<PlayerStepDriver>();
        driver->player = player;
        world.StepFrames(1);  // everything starts
    }

    // Init() sets the round up and StartGame() allows movement. Calling this again acts as a
    // retry: a case that expects no throw can follow one whose body was still throwing.
    void Begin() {
        player->Init(nullptr, 0, list);
        player->StartGame();
    }
    // Headless frames until `count` more physics steps have run.
    void RunSteps(int count) {
        // The target is relative to the steps already run, so calls can be chained. The loop
        // depends on the driver staying active; if it stopped counting, this would not return.
        const int target = driver->steps + count;
        while (driver->steps < target) world.StepFrames(1);
    }
    // Headless frames run no physics step every sixth frame: runs frames until the next one is
    // such a frame.
    void ToTheFrameBeforeOneWithoutAStep() {
        // First finds a frame in which the count stood still. The gap comes round every sixth
        // frame, so five more frames leave the world right before the next one.
        for (int before = driver->steps;; before = driver->steps) {
            world.StepFrames(1);
            if (driver->steps == before) break;
        }
        world.StepFrames(5);
    }
    // Events are queued here and take effect when the world is stepped, so a call must be followed
    // by RunSteps() or StepFrames() before anything is checked.
    void Press(Vec2 at) { script->Add(InputEvent::MouseDown(0, at)); }
    void MoveTo(Vec2 at) { script->Add(InputEvent::MouseMove(at)); }
    void Release(Vec2 at) { script->Add(InputEvent::MouseUp(0, at)); }
    // A touch that begins at kStart, rests there and lifts at `end` `steps` physics steps after
    // the step that saw it begin.
    void Touch(Vec2 end, int steps) {
        // The press is seen by the first step, which counts as time 0. With steps = 2, one more
        // step passes and the release is seen by the step after it, 2 steps or 0.04 s after the
        // press.
        Press(kStart);
        RunSteps(1);
        RunSteps(steps - 1);
        Release(end);
        RunSteps(1);
    }
    // Asks the player on each call, so the result is the body it has now, also after another
    // Begin().
    game::CharacterView& Body() const { return *player->Character(); }
    float Yaw() const { return Body().transform().eulerAngles().y; }
    Vec3 Flat(Vec3 v) const { return {v.x, 0, v.z}; }
};

TEST_F(PlayerControllerTest, AQuickLongFlickThrowsByItsSpeedAndDirection) {
    struct Case {
        const char* what;
        Vec2 travel;
        int steps;
        bool throws;
        float forwardRate, throwAngle;
    };
    // Builds a drag of the given length, with 0 degrees to the right and 90 up. The default of 150
    // px is well above the 100 px that is still too short, so these cases depend on direction
    // alone.
    auto towards = [](float degrees, float length = 150) {
        const float r = degrees / 57.29578f;
        return Vec2(std::cos(r), std::sin(r)) * length;
    };
    // The powers are 12, 8 and 4, changing at 0.10 s and 0.20 s, and a touch of 0.26 s no longer
    // throws. The angle goes in steps of 15 up to 45 a side: 20 degrees off vertical gives 15,
    // while 40 and 45 degrees off both give 30. Straight down lands on the right-hand limit.
    const Case cases[] = {
        {"150 px up in 0.04 s", {0, 150}, 2, true, 12, 0},
        {"150 px up in 0.08 s", {0, 150}, 4, true, 12, 0},
        {"150 px up in 0.10 s", {0, 150}, 5, true, 8, 0},
        {"150 px up in 0.14 s", {0, 150}, 7, true, 8, 0},
        {"150 px up in 0.18 s", {0, 150}, 9, true, 8, 0},
        {"150 px up in 0.20 s", {0, 150}, 10, true, 4, 0},
        {"150 px up in 0.22 s", {0, 150}, 11, true, 4, 0},
        {"150 px up in 0.24 s", {0, 150}, 12, true, 4, 0},
        {"150 px up in 0.26 s: too slow", {0, 150}, 13, false, 0, 0},
        {"100 px up: too short", {0, 100}, 2, false, 0, 0},
        {"101 px up", {0, 101}, 2, true, 12, 0},
        {"to the left", towards(180), 2, true, 12, -45},
        {"up and to the left", towards(130), 2, true, 12, -30},
        {"up, a little to the left", towards(110), 2, true, 12, -15},
        {"up, a little to the right", towards(70), 2, true, 12, 15},
        {"up and to the right", towards(45), 2, true, 12, 30},
        {"to the right", towards(0), 2, true, 12, 45},
        {"down", towards(-90), 2, true, 12, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin();
        // The record belongs to the test class and Begin() does not empty it, so throws of earlier
        // cases would otherwise be counted here.
        player->throws.clear();
        Touch(kStart + c.travel, c.steps);
        EXPECT_FALSE(player->IsDragging());
        EXPECT_FALSE(player->IsMove());
        if (!c.throws) {
            EXPECT_TRUE(player->throws.empty());
            EXPECT_NEAR(player->TouchEndTime(), c.steps * kStep, 1e-4f) << "kept without a throw";
            EXPECT_FALSE(Body().IsAttacking());
            continue;
        }
        // Stops the test when the count is wrong, because the lines below index the first entry.
        ASSERT_EQ(player->throws.size(), 1u);
        EXPECT_FLOAT_EQ(player->throws[0].forwardRate, c.forwardRate);
        EXPECT_FLOAT_EQ(player->throws[0].throwAngle, c.throwAngle);
        // A throw resets the touch time, unlike a failed flick, which keeps it: the 13-step case
        // above still reads 0.26 s.
        EXPECT_EQ(player->TouchEndTime(), 0);
        EXPECT_TRUE(Body().IsAttacking()) << "the body throws";
    }
}

TEST_F(PlayerControllerTest, SwipePowerFollowsTheTouchTimeInThreeBands) {
    // A range of 9 gives whole numbers for full, two-thirds and one-third power: 9, 6 and 3. The
    // limits belong to the slower band, so 0.1 s already gives 6 and 0.2 s gives 3. SwipePower()
    // itself has no cut-off, as 5 s still gives 3.
    player->maxAttackRange = 9;
    struct Case {
        float seconds, power;
    };
    for (const Case& c : {Case{0, 9}, Case{0.099f, 9}, Case{0.1f, 6}, Case{0.199f, 6}, Case{0.2f, 3}, Case{5, 3}})
        EXPECT_FLOAT_EQ(player->SwipePower(c.seconds), c.power) << c.seconds;
    Begin();
    Press(kStart);
    RunSteps(8);  // the step that saw it begin, then seven more
    // The touch time runs while the finger is still down: seven steps after the press make 0.14 s,
    // which falls in the middle band.
    EXPECT_NEAR(player->TouchEndTime(), 0.14f, 1e-5f);
    EXPECT_FLOAT_EQ(player->GetSwipePower(), 6);
}

TEST_F(PlayerControllerTest, SteeringIsAJoystickCentredWhereTheTouchBegan) {
    struct Case {
        const char* what;
        Vec2 drag;        // from the start of the touch
        float turnSign;   // of each step's turn
        float forward;    // each step's distance along the facing, in units of moveSpeed * step
    };
    // Forward speed is the upward part of the drag divided by its full length, so {60, 80} gives
    // 80 / 100 = 0.8. Turning does not scale that way: beyond 5 px aside it runs at the full rate,
    // whether the drag is 60 or 200 px to the side.
    const Case cases[] = {
        {"up, less than 5 px aside: straight on", {4, 100}, 0, 100 / std::hypot(4.0f, 100.0f)},
        {"exactly 5 px aside is still straight", {-5, 100}, 0, 100 / std::hypot(5.0f, 100.0f)},
        {"up and right: forward, turning right", {60, 80}, 1, 0.8f},
        {"up and left: forward, turning left", {-60, 80}, -1, 0.8f},
        {"down: backward", {0, -100}, 0, -1},
        {"sideways: turning on the spot", {200, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin();
        Press(kStart);
        RunSteps(1);
        EXPECT_TRUE(player->IsDragging());
        EXPECT_FALSE(player->IsMove()) << "the step of the press does not move yet";
        // Start values are taken after the press step and before the drag, so the ten steps that
        // follow are the whole measured movement.
        const Vec3 start = Body().Position();
        const float startYaw = Yaw();
        const Vec3 facing = Body().transform().forward();
        MoveTo(kStart + c.drag);
        RunSteps(1);
        EXPECT_TRUE(player->IsMove());
        EXPECT_TRUE(Body().IsPlayRunMotion());
        // Held still away from the start: every step keeps going the same way.
        RunSteps(9);
        const float perStep = 5 * kStep;
        // One step after the move plus nine held steps make ten: 90 * 0.02 * 10 = 18 degrees, with
        // the sign giving the side.
        EXPECT_NEAR(YawChange(startYaw, Yaw()), c.turnSign * 90 * kStep * 10, 1e-2f);
        const Vec3 moved = Flat(Body().Position() - start);
        // Without a turn the path is a straight line and can be compared as a vector. With a turn
        // it is an arc, so just its length is compared, with a wider tolerance because the chord
        // is a little shorter than the distance walked. The dot product then rules out walking
        // backward.
        if (c.turnSign == 0) {
            EXPECT_NEAR(glm::distance(moved, Flat(facing) * (c.forward * perStep * 10)), 0, 1e-3f);
        } else {
            EXPECT_NEAR(glm::length(moved), c.forward * perStep * 10, 2e-2f);
            EXPECT_GE(glm::dot(moved, facing), 0);
        }
        Release(kStart + c.drag);
        RunSteps(1);
        EXPECT_FALSE(player->IsMove());
        // The run motion is checked one step later than IsMove(), giving the body a step to return
        // to idle.
        RunSteps(1);
        EXPECT_FALSE(Body().IsPlayRunMotion()) << "idle again once the touch ends";
    }
}

TEST_F(PlayerControllerTest, APressInAFrameWithoutAStepStillSteersAndAQuickTapStillThrows) {
    Begin();
    ToTheFrameBeforeOneWithoutAStep();
    int before = driver->steps;
    Press(kStart);
    // This frame runs no step, so Move() is not called and the press has to wait for the next step
    // without being lost.
    world.StepFrames(1);
    ASSERT_EQ(driver->steps, before) << "a frame without a step";
    EXPECT_FALSE(player->IsDragging());
    world.StepFrames(1);
    ASSERT_EQ(driver->steps, before + 1);
    EXPECT_TRUE(player->IsDragging()) << "the next step sees the press";
    EXPECT_EQ(player->PrevTouchPosition(), Vec3(kStart.x, kStart.y, 0));
    Release(kStart);
    RunSteps(1);
    EXPECT_FALSE(player->IsDragging());

    // A press in a frame without a step and its release in the next: still a whole flick.
    ToTheFrameBeforeOneWithoutAStep();
    before = driver->steps;
    Press(kStart);
    world.StepFrames(1);
    ASSERT_EQ(driver->steps, before) << "a frame without a step";
    // Both events are now waiting for the same step. That step takes the press alone and the
    // following one takes the release, so the flick lasts one step, or 0.02 s, and gets the full
    // power of 12.
    Release(kStart + Vec2(0, 150));
    world.StepFrames(1);
    EXPECT_TRUE(player->IsDragging());
    EXPECT_TRUE(player->throws.empty());
    RunSteps(1);
    ASSERT_EQ(player->throws.size(), 1u);
    EXPECT_FLOAT_EQ(player->throws[0].forwardRate, 12);
    EXPECT_FLOAT_EQ(player->throws[0].throwAngle, 0);
}

TEST_F(PlayerControllerTest, AThrowUnderWayHoldsTheBodyItsMotionAndTheRangeMarker) {
    Begin();
    Press(kStart);
    RunSteps(2);
    EXPECT_EQ(Body().attackRange->transform().localScale(), Vec3(12, 1, 12));
    EXPECT_TRUE(Body().attackRange->activeSelf());
    Release(kStart + Vec2(0, 150));
    RunSteps(1);
    ASSERT_TRUE(Body().IsAttacking());
    const Vec3 at = Body().Position();
    const float yaw = Yaw();
    // Changed in the middle of the throw so that an update of the marker would show: its scale
    // must stay at 12 until the throw is over.
    player->maxAttackRange = 3;
    Press(kStart);
    RunSteps(1);
    MoveTo(kStart + Vec2(100, 100));
    RunSteps(3);
    ASSERT_TRUE(Body().IsAttacking());
    EXPECT_TRUE(player->IsMove()) << "the touch is still followed";
    EXPECT_NEAR(glm::distance(Flat(Body().Position()), Flat(at)), 0, 1e-4f);
    EXPECT_NEAR(YawChange(yaw, Yaw()), 0, 1e-4f);
    EXPECT_FALSE(Body().IsPlayRunMotion());
    EXPECT_EQ(Body().attackRange->transform().localScale(), Vec3(12, 1, 12));
    // Once the ball has left the hand the held touch steers again.
    while (Body().IsAttacking()) RunSteps(1);
    // One more step lets Move() act on the held touch after the throw has ended. By now the touch
    // is at least five steps old, which SwipePower() would rate at 2, so the marker's 3 is the
    // full range and not the swipe power.
    RunSteps(1);
    EXPECT_TRUE(Body().IsPlayRunMotion());
    EXPECT_EQ(Body().attackRange->transform().localScale(), Vec3(3, 1, 3));
    EXPECT_GT(glm::distance(Flat(Body().Position()), Flat(at)), 0.05f);
}

TEST_F(PlayerControllerTest, TheJoystickShowsWhileAFingerIsDownUnlessRecordingAnAdvert) {
    SceneObject& registryObject = world.CreateObject("Registry");
    auto& registry = registryObject.AddComponent<game::GameVariant>();
    for (const bool adMovie : {false, true}) {
        SCOPED_TRACE(adMovie ? "recording an advert" : "playing");
        // Set before Begin(), so the round starts with the flag already in place.
        registry.Get<game::InGameVariant>()->isAdMovie = adMovie;
        Begin();
        EXPECT_EQ(player->IsShowJoystic(), !adMovie);
        EXPECT_FALSE(joystick->sceneObject().activeSelf());
        const Vec3 start = Body().Position();
        Press(kStart);
        RunSteps(1);
        EXPECT_EQ(joystick->sceneObject().activeSelf(), !adMovie);
        MoveTo(kStart + Vec2(30, 200));
        RunSteps(5);
        // The points are checked in both passes: the joystick keeps following the touch while its
        // object is hidden, because steering depends on it.
        EXPECT_EQ(joystick->StartPoint(), kStart);
        EXPECT_EQ(joystick->CurrentPoint(), kStart + Vec2(30, 200));
        // Five steps at almost 0.1 units each cover close to half a unit, so 0.2 leaves a wide
        // margin.
        EXPECT_GT(glm::distance(Flat(Body().Position()), Flat(start)), 0.2f) << "steering is the same";
        Release(kStart + Vec2(30, 200));
        RunSteps(1);
        EXPECT_FALSE(joystick->sceneObject().activeSelf());
    }
    // Without the registry the joystick shows.
    world.Destroy(registryObject);
    // Gives the destruction a frame to take effect before the next round looks for the registry.
    world.StepFrames(1);
    Begin();
    EXPECT_TRUE(player->IsShowJoystic());
}

TEST_F(PlayerControllerTest, ATouchBegunBeforeMovingIsAllowedIsIgnoredUntilTheNextPress) {
    // Init() without StartGame() leaves movement not yet allowed, so the press below begins too
    // early.
    player->Init(nullptr, 0, list);
    const Vec3 start = Body().Position();
    Press(kStart);
    RunSteps(3);
    player->StartGame();
    // This drag would steer forward if the early touch were picked up once movement is allowed.
    // The release further down is likewise no throw, although it is 200 px away.
    MoveTo(kStart + Vec2(0, 200));
    RunSteps(5);
    EXPECT_FALSE(player->IsDragging());
    EXPECT_FALSE(player->IsMove());
    EXPECT_FALSE(joystick->sceneObject().activeSelf());
    EXPECT_NEAR(glm::distance(Flat(Body().Position()), Flat(start)), 0, 1e-4f);
    Release(kStart + Vec2(0, 200));
    RunSteps(1);
    EXPECT_TRUE(player->throws.empty());
    Press(kStart);
    RunSteps(1);
    EXPECT_TRUE(player->IsDragging());
}

TEST_F(PlayerControllerTest, APressOnTheUIDoesNotSteerOrThrowUntilItLifts) {
    Screen::Of(world).SetSize(1000, 2000);
    SceneObject& canvas = world.CreateObject("Canvas");
    // The canvas, and later the button, are switched off while their components are added and set
    // up, then switched on as a whole.
    canvas.SetActive(false);
    canvas.AddComponent<Canvas>();
    canvas.SetActive(true);
    SceneObject& button = world.CreateObject("Button", &canvas);
    button.SetActive(false);
    UIRect& rect = button.AddComponent<UIRect>();
    // Anchors and pivot at the lower left corner make the anchored position the button's own lower
    // left corner. It then spans 400 to 600 across and 750 to 850 up, with kStart in the middle.
    rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(0);
    rect.sizeDelta = {200, 100};
    button.AddComponent<Image>();
    button.SetActive(true);
    rect.SetAnchoredPosition({400, 750});  // under kStart

    Begin();
    const Vec3 start = Body().Position();
    // The same travel and time throw with power 12 in the first test, so the start on the button
    // is what stops it here.
    Touch(kStart + Vec2(0, 150), 2);  // a flick that starts on the button
    EXPECT_TRUE(player->throws.empty());
    Press(kStart);
    RunSteps(1);
    MoveTo(kStart + Vec2(0, 400));  // dragged off the button
    RunSteps(6);
    EXPECT_FALSE(player->IsDragging());
    EXPECT_FALSE(joystick->sceneObject().activeSelf());
    EXPECT_NEAR(glm::distance(Flat(Body().Position()), Flat(start)), 0, 1e-4f);
    Release(kStart + Vec2(0, 400));
    RunSteps(1);
    // Beside the button the touch steers.
    Press(kStart + Vec2(0, -200));
    RunSteps(1);
    EXPECT_TRUE(player->IsDragging());
}

TEST_F(PlayerControllerTest, SetUpHidesTheCuesAndAimsTheLoseCamera) {
    Begin();
    EXPECT_FALSE(player->resultEffectRoot->activeSelf());
    EXPECT_FALSE(joystick->sceneObject().activeSelf());
    ASSERT_EQ(rig->lose.size(), 1u);
    EXPECT_EQ(rig->lose[0], Body().Ragdoll()->LoseCameraPoint());
    EXPECT_EQ(rig->runCameras, 1);
    EXPECT_TRUE(player->CanMove());
    // A goal while the finger is still down: the cue goes, the effect shows.
    Press(kStart);
    RunSteps(1);
    ASSERT_TRUE(joystick->sceneObject().activeSelf());
    player->Success();
    EXPECT_FALSE(player->CanMove());
    EXPECT_TRUE(player->resultEffectRoot->activeSelf());
    EXPECT_FALSE(joystick->sceneObject().activeSelf());
    EXPECT_TRUE(Body().IsGoaled());
    // The finger is still down, so these steps check that the held touch does not bring the
    // joystick back after the result.
    RunSteps(2);
    EXPECT_FALSE(joystick->sceneObject().activeSelf());
    // A retry hides the effect again.
    Begin();
    EXPECT_FALSE(player->resultEffectRoot->activeSelf());
}

TEST_F(PlayerControllerTest, TheKnockOutAlwaysHitsHardAndTellsTheRigItIsThePlayer) {
    // Three others still stand: a rival would get the mild knock-back here.
    for (int i = 0; i < 3; ++i) {
        SceneObject& other = world.Instantiate(testing_support::CharacterPrefab(world)->root());
        list->emplace_back(other.GetComponent<CharacterControllerBase>());
    }
    // The pass with the ragdoll must come first, because the other one destroys the component on
    // the template and nothing puts it back.
    for (const bool withRagdoll : {true, false}) {
        SCOPED_TRACE(withRagdoll ? "with a ragdoll" : "without one");
        rig->beforeResult.clear();
        if (!withRagdoll) {
            SceneObject& ragdollTemplate = Body().ragdollAnimator->sceneObject();
            world.Destroy(*ragdollTemplate.GetComponent<game::RagdollCharacterView>());
            // The component must be gone before Init() runs below, since the check after it
            // expects the body to have no ragdoll view.
            world.FlushDestroyed();
        }
        // The player is in the list as well, so this loop initialises it together with the others
        // and StartGame() is enough afterwards.
        for (auto& c : *list) c->Init(nullptr, 0, list);
        player->StartGame();
        ASSERT_EQ(Body().Ragdoll() != nullptr, withRagdoll);
        Body().HitAttackItem(Body().Position());  // knock-back (0, 6, 0)
        player->Death();
        // The second call must change nothing: the rig check below expects a single entry.
        player->Death();
        EXPECT_FALSE(player->CanMove());
        EXPECT_TRUE(Body().IsFailed());
        if (withRagdoll) {
            ASSERT_EQ(rig->beforeResult.size(), 1u);
            EXPECT_EQ(rig->beforeResult[0].first, Body().Ragdoll()->LoseCameraPoint());
            EXPECT_TRUE(rig->beforeResult[0].second);
        } else {
            EXPECT_TRUE(rig->beforeResult.empty());
        }
        ASSERT_FALSE(Body().RagdollBodies().empty());
        // Dividing by the 6 of the hit gives the strength factor. It must be at least 2, meaning
        // an upward speed of 12 or more, with a small allowance for rounding.
        for (const auto& b : Body().RagdollBodies()) EXPECT_GE(b->velocity().y / 6, 2 - 1e-3f) << "strong knock-back";
    }
    // Without a rig the knock-out still plays.
    player->cameraController.Reset();
    player->Init(nullptr, 0, list);
    player->Death();
    EXPECT_TRUE(Body().IsFailed());
}

}  // namespace
