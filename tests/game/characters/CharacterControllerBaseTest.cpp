/*
 * Checks the controller that keeps a character's lives, start place, tint and knock-out, together
 * with the body it drives. The body reports hits and goals through callbacks; the controller takes
 * off a life, updates the life icons and, with none left, puts the character out. The controllers
 * share one list, from which a knock-out learns how many others still stand, so characters are
 * spawned first and then initialised. Most checks call the entry points directly, and a frame is
 * stepped where falling is tested.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "game/characters/CharacterCameraRig.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/RagdollCharacterView.h"
#include "game/hud/LifeView.h"
#include "game/match/Stage.h"
#include "tests/game/characters/CharacterFixture.h"

using namespace engine;
using game::CharacterControllerBase;
using Hit = game::InGameConstant::HitEvent;

namespace {

// Records the before-result target and leaves the other calls empty, so a test can see what the
// controller told the rig without real cameras.
class RecordingCameraRig : public game::CharacterCameraRig {
public:
    std::vector<std::pair<SceneObject*, bool>> beforeResult;
    void SetBeforeResultCameraTarget(SceneObject& target, bool isPlayer) override { beforeResult.emplace_back(&target, isPlayer); }
    void SetLoseCameraTarget(SceneObject&) override {}
    void ShowRunCamera() override {}
};

class CharacterControllerBaseTest : public ::testing::Test {
protected:
    CharacterControllerBase& Spawn(float startLife = 1, const Vec3& at = Vec3(0)) {
        return testing_support::SpawnController(world, *list, startLife, at);
    }
    void InitAll() { testing_support::InitCharacters(list); }
    World world{testing_support::TestOptions()};
    std::shared_ptr<CharacterControllerBase::CharacterList> list = std::make_shared<CharacterControllerBase::CharacterList>();
};

// A band includes its lower edge in a: angle 80 is a = 10 and gives 15, while 80.1 is a = 9.9 and
// gives 0. From a = 50 up the result stays 45 and below -50 it stays -45, so 180, with a = -90,
// gives -45.
TEST_F(CharacterControllerBaseTest, SwipeDirectionsSnapToSevenThrowAngles) {
    struct Case {
        float angle, expected;
    };
    // a = 90 - angle; bands of 20 degrees around straight up, open at the top.
    for (const Case& c : {Case{90, 0}, Case{45, 30}, Case{180, -45}, Case{-90, 45}, Case{140.1f, -45}, Case{140, -30},
                          Case{120.1f, -30}, Case{120, -15}, Case{100.1f, -15}, Case{100, 0}, Case{80.1f, 0}, Case{80, 15},
                          Case{60.1f, 15}, Case{60, 30}, Case{40.1f, 30}, Case{40, 45}, Case{0, 45}})
        EXPECT_FLOAT_EQ(CharacterControllerBase::GetThrowAngle(c.angle), c.expected) << c.angle;
}

TEST_F(CharacterControllerBaseTest, OneLifeIsLostPerBallAndTheLastOneKnocksOut) {
    auto& c = Spawn(3);
    Spawn();
    Spawn();
    InitAll();
    EXPECT_FLOAT_EQ(c.CurrentLife(), 3);
    EXPECT_EQ(c.lifeView->iconList.size(), 3u);
    c.HitEvent(Hit::AttackItem, 0);
    c.HitEvent(Hit::AttackItem, 0);
    EXPECT_FLOAT_EQ(c.CurrentLife(), 1);
    EXPECT_EQ(c.lifeView->currentLife, 1);
    // Icons go out from the end of the list: with one life left, index 1 is damaged and index 0 is
    // not.
    EXPECT_TRUE(c.lifeView->iconList[1]->IsDamaged());
    EXPECT_FALSE(c.lifeView->iconList[0]->IsDamaged());
    EXPECT_FALSE(c.IsFailed());
    c.HitEvent(Hit::AttackItem, 0);
    EXPECT_TRUE(c.IsFailed());
    EXPECT_TRUE(c.Character()->IsFailed());
    EXPECT_EQ(c.lifeView->currentLife, 0);
}

TEST_F(CharacterControllerBaseTest, BodyReportsReachTheControllerThroughItsCallbacks) {
    auto& c = Spawn(1);
    InitAll();
    // The body is handed a tagged collider directly, so no physics step is needed for the contact.
    c.Character()->OnTriggerEnter([&]() -> Collider& {
        SceneObject& goal = world.CreateObject("Goal");
        goal.SetTag("Goal");
        return goal.AddComponent<engine::BoxCollider>();
    }());
    EXPECT_TRUE(c.IsGoaled());
    for (const Hit h : {Hit::None, Hit::Way, Hit::Coin, Hit::BonusGoal}) c.HitEvent(h, 0);
    EXPECT_FALSE(c.IsFailed());
    c.Character()->HitAttackItem({0, 0, -1});  // startLife 1: out at the first ball
    EXPECT_TRUE(c.IsFailed());
    EXPECT_TRUE(c.Character()->IsFailed());
}

TEST_F(CharacterControllerBaseTest, FallingBelowTheStageIsOutOnlyOnceMovingIsAllowed) {
    auto& c = Spawn(1, {0, 0, 0});
    InitAll();
    // Put below the stage by hand. The first frame finds it there before StartGame and must leave
    // it in; the frame after StartGame sets the flag.
    c.Character()->transform().SetPosition({0, -6, 0});
    world.StepFrames(1);
    EXPECT_FALSE(c.IsFailed());
    c.StartGame();
    world.StepFrames(1);
    EXPECT_TRUE(c.IsFailed());
    EXPECT_FALSE(c.Character()->IsFailed());  // only the flag: no knock-out here
}

TEST_F(CharacterControllerBaseTest, KnockOutIsLastOnlyWhenFewerThanTwoOthersStand) {
    auto& player = Spawn();
    auto& rivalA = Spawn();
    auto& rivalB = Spawn();
    auto& rivalC = Spawn();
    InitAll();
    auto factors = [](CharacterControllerBase& c) {
        std::vector<float> out;
        // A hit from the body's own position gives a knock-back straight up of 6, so y / 6 is the
        // factor it was multiplied by: up to 2 for an ordinary knock-out and from 2 for the last
        // one.
        for (const auto& b : c.Character()->RagdollBodies()) out.push_back(b->velocity().y / 6);
        return out;
    };
    rivalC.Character()->HitAttackItem(rivalC.Position());  // knock-back (0, 6, 0)
    rivalC.Damage();  // player, A and B stand: not the last
    for (float f : factors(rivalC)) EXPECT_LE(f, 2 + 1e-3f);
    // A character already out does not count as standing, so each knock-out changes the count for
    // the next, and the order of the three matters.
    rivalB.Character()->HitAttackItem(rivalB.Position());
    rivalB.Damage();  // player and A stand: still two
    for (float f : factors(rivalB)) EXPECT_LE(f, 2 + 1e-3f);
    rivalA.Character()->HitAttackItem(rivalA.Position());
    rivalA.Damage();  // only the player: the last one out
    for (float f : factors(rivalA)) EXPECT_GE(f, 2 - 1e-3f);
    EXPECT_FALSE(player.IsFailed());
}

TEST_F(CharacterControllerBaseTest, KnockOutTellsTheCameraRigOnceAndASecondDeathDoesNothing) {
    auto& c = Spawn();
    SceneObject& rigObject = world.CreateObject("Rig");
    auto& rig = rigObject.AddComponent<RecordingCameraRig>();
    c.cameraController = &rig;
    InitAll();
    c.StartGame();
    c.Death();
    c.Death();
    ASSERT_EQ(rig.beforeResult.size(), 1u);
    EXPECT_EQ(rig.beforeResult[0].first, c.Character()->Ragdoll()->LoseCameraPoint());
    EXPECT_FALSE(rig.beforeResult[0].second);
    EXPECT_FALSE(c.CanMove());
    // Without a rig the knock-out still plays.
    auto& other = Spawn();
    // No stage, no list and no rig: Init and Death have to work with each of them unset.
    other.Init(nullptr, 0, nullptr);
    other.Death();
    EXPECT_TRUE(other.Character()->IsFailed());
}

TEST_F(CharacterControllerBaseTest, TintKeepsEachMaterialsAlphaAndIsUndoneOnDestroy) {
    auto& c = Spawn();
    auto material = std::make_shared<Material>();
    material->color = {0.2f, 0.3f, 0.4f, 0.5f};
    c.colorMaterialList = {material};
    c.iconColor = {1, 0, 0, 1};
    c.Init(nullptr, 0, list);
    // Colour from the icon, alpha from the material: red with 0.5. Each Init records the colour it
    // finds, so the second one holds this red, and destroying goes back to it and not to the
    // authored colour.
    EXPECT_EQ(material->color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(c.Character()->BallColor(), c.iconColor);
    c.iconColor = {0, 1, 0, 1};
    c.Init(nullptr, 0, list);  // a retry tints again, recording the previous tint
    EXPECT_EQ(material->color, (Color{0, 1, 0, 0.5f}));
    world.Destroy(c.sceneObject());
    world.FlushDestroyed();
    EXPECT_EQ(material->color, (Color{1, 0, 0, 0.5f}));
}

TEST_F(CharacterControllerBaseTest, InitPlacesTheBodyOnItsStartPointAndReportsAMissingOne) {
    auto& c = Spawn();
    SceneObject& stageObject = world.CreateObject("Stage");
    auto& stage = stageObject.AddComponent<game::Stage>();
    SceneObject& start = world.CreateObject("Start", &stageObject);
    start.transform().SetPosition({2, 0, 3});
    start.transform().SetRotation(math::Euler({0, 90, 0}));
    stage.startPointList.push_back({&start, nullptr});
    c.Init(&stage, 0, list);
    EXPECT_NEAR(glm::distance(c.Position(), Vec3(2, 0, 3)), 0, 1e-4f);
    EXPECT_NEAR(c.Character()->transform().eulerAngles().y, 90, 1e-3f);
    LogCapture log;
    // The stage has one start point, so index 4 has none. The body still stands at (2, 0, 3), so
    // ending at the origin shows that it was moved there.
    c.Init(&stage, 4, list);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "starting at the origin"));
    EXPECT_NEAR(glm::distance(c.Position(), Vec3(0)), 0, 1e-4f);
}

}  // namespace

namespace {

TEST_F(CharacterControllerBaseTest, CoinHitVibratesTenMillisecondsOnlyWhenEnabled) {
    auto& c = Spawn(1);
    InitAll();
    auto& device = engine::DeviceServices::Of(world);
    c.isEnableVibe = false;
    c.HitEvent(Hit::Coin, 0);
    EXPECT_TRUE(device.vibrations().empty());
    c.isEnableVibe = true;
    c.HitEvent(Hit::Coin, 0);
    c.HitEvent(Hit::AttackItem, 0);
    // The single entry shows that the attack hit adds no vibration and that the coin taken while
    // disabled was not kept for later.
    EXPECT_EQ(device.vibrations(), std::vector<int>{10});
}

}  // namespace
