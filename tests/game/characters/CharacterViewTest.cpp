/*
 * Checks a character's body from the real prefab: knock-back, ragdoll, throwing and its path,
 * motions, triggers and set-up. SpawnCharacter has already called Init on the view with callbacks
 * that append to c.hits and c.routes, so reports are read from those vectors. The tests call the
 * view directly and step the world where a result depends on an animation, physics or game time;
 * otherwise they read the state at once. The last two build worlds of their own, because they
 * change the prefab or the project options before a body is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "game/characters/CharacterView.h"
#include "game/paint/PaintBall.h"
#include "tests/game/characters/CharacterFixture.h"

using namespace engine;
using game::CharacterView;
using Hit = game::InGameConstant::HitEvent;
using testing_support::SpawnCharacter;

namespace {

// GoogleTest constructs the fixture anew for each test, so the world is fresh and BallCount can be
// compared with absolute numbers. Balls in the hand and in flight both count.
class CharacterViewTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    static bool Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) { return glm::distance(a, b) < eps; }
    int BallCount() const { return static_cast<int>(world.FindObjectsOfType<game::PaintBall>().size()); }
};

TEST_F(CharacterViewTest, KnockBackIgnoresHeightAndPushesAwayFromTheThrow) {
    struct Case {
        Vec3 body, start, expected;
    };
    // The push is the ground direction from the throw's start, scaled to length 15, plus 6
    // upwards. Body (3, 4) is 5 away, so 0.6 x 15 = 9 and 0.8 x 15 = 12. In the third case the
    // distance is 4 and the push is still 15. In the second the two stand on one spot, where there
    // is no direction to normalise and only the lift remains.
    for (const Case& c : {Case{{3, 5, 4}, {0, 0, 0}, {9, 6, 12}}, Case{{2, 0, 2}, {2, 7, 2}, {0, 6, 0}},
                          Case{{0, 0, -1}, {0, 0, 3}, {0, 6, -15}}})
        EXPECT_TRUE(Near(CharacterView::KnockBack(c.body, c.start), c.expected)) << c.body.x << "," << c.body.z;
}

TEST_F(CharacterViewTest, BallHitSetsTheKnockBackAndReportsAnAttackItemEvenWhenOut) {
    auto c = SpawnCharacter(world, {3, 5, 4});
    c.view->HitAttackItem({0, 0, 0});
    EXPECT_TRUE(Near(c.view->HitBallForceVector(), {9, 6, 12}));
    c.view->Failed(false);
    // This start lies straight below the body, so the result (0, 6, 0) differs from the first one
    // and shows that the vector is rewritten even after the knock-out.
    c.view->HitAttackItem({3, 0, 4});
    EXPECT_TRUE(Near(c.view->HitBallForceVector(), {0, 6, 0}));
    EXPECT_EQ(*c.hits, (std::vector<Hit>{Hit::AttackItem, Hit::AttackItem}));
    // A hit without knock-back (the splat particles) does nothing once out.
    c.view->Damage();
    EXPECT_EQ(c.hits->size(), 2u);
}

TEST_F(CharacterViewTest, FailedSwitchesToTheRagdollAndThrowsItOnce) {
    for (const bool isLast : {false, true}) {
        // Both passes share one world; the bool turns into z = 0 or z = 10, which keeps the second
        // body clear of the first one's ragdoll.
        auto c = SpawnCharacter(world, {0, 0, 10.0f * isLast});
        c.view->HitAttackItem(c.view->Position() - Vec3(0, 0, 1));  // knock-back (0, 6, 15)
        c.view->Failed(isLast);
        EXPECT_TRUE(c.view->IsFailed());
        EXPECT_FALSE(c.view->animationRoot->activeSelf());
        EXPECT_TRUE(c.view->ragdollRoot->activeSelf());
        // The knocked-out root leaves the layer "Character", the one a rival's look-out ray is
        // masked to; the next Init puts it back.
        EXPECT_EQ(c.view->root->layer(), 0);
        const auto& bodies = c.view->RagdollBodies();
        ASSERT_EQ(bodies.size(), 7u);
        const auto joints = c.view->RagdollModel()->GetComponentsInChildren<Joint>();
        // Seven bodies hang together as one tree with six joints. A joint without its connected
        // body would let a limb drift off.
        EXPECT_EQ(joints.size(), 6u);
        for (const Joint* j : joints) EXPECT_TRUE(j->IsConnected());
        // The last knock-out throws twice as hard: factors run from 1 to 2 normally and from 2 to
        // 4 for the last, so v.z lies in 15 to 30 or in 30 to 60.
        const float k = isLast ? 2.0f : 1.0f;
        std::vector<Vec3> first;
        for (const auto& b : bodies) {
            const Vec3 v = b->velocity();  // impulse / mass = knock-back x factor
            const float f = v.z / 15;
            EXPECT_GE(f, k * 1 - 1e-3f);
            EXPECT_LE(f, k * 2 + 1e-3f);
            // Height and depth must share one factor, so that the direction of the knock-back is
            // kept: a factor of 1.5 gives (0, 9, 22.5). No frame has been stepped, so gravity has
            // not yet changed these velocities.
            EXPECT_NEAR(v.y / 6, f, 1e-3f);
            first.push_back(v);
        }
        c.view->Failed(isLast);  // a second knock-out adds nothing
        for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_TRUE(Near(bodies[i]->velocity(), first[i]));
        // The ragdoll wears the body's material, paint texture included.
        auto* skin = c.view->RagdollModel()->GetComponentInChildren<SkinnedMeshRenderer>();
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->sharedMaterial()->texture, c.view->animatorRenderer->sharedMaterial()->texture);
    }
}

// Three real seconds pass with the game stopped: the ragdoll hangs where the pause caught it,
// and it is not frozen there, so once the game goes on it falls on.
TEST_F(CharacterViewTest, RagdollStoppedInMidAirWithTheGameIsNotFrozenThere) {
    auto c = SpawnCharacter(world);
    c.view->Failed(true);
    // At time scale 0 the frames go on while game time stands still. Anything that counted real
    // time towards freezing the ragdoll would have 240 / 60 = 4 s to do it here.
    world.time().SetTimeScale(0);
    world.StepFrames(240);  // 4 s
    for (const auto& b : c.view->RagdollBodies()) EXPECT_FALSE(b->isKinematic);
    const float y = c.view->RagdollBodies().front()->transform().position().y;
    world.time().SetTimeScale(1);
    world.StepFrames(30);
    for (const auto& b : c.view->RagdollBodies()) EXPECT_FALSE(b->isKinematic);
    // Thirty frames are half a second. Under a gravity of 9.8 a fall from rest covers about 1.2
    // units in that time, and the world has no floor to stop it.
    EXPECT_LT(c.view->RagdollBodies().front()->transform().position().y, y - 1);
}

TEST_F(CharacterViewTest, InitRebuildsTheRagdollAndDropsTheBallInTheHand) {
    auto c = SpawnCharacter(world);
    // The Ref turns false once its object is destroyed, which is how the check below tells a
    // rebuilt ragdoll from a reused one.
    Ref<SceneObject> firstRagdoll(c.view->RagdollModel());
    c.view->Attack(1, 0);
    EXPECT_TRUE(c.view->IsAttacking());
    EXPECT_EQ(BallCount(), 1);
    c.view->Failed(false);
    // This is the second Init, as SpawnCharacter made the first. It has to undo both an attack in
    // progress and a knock-out, and it accepts a null start point and null callbacks.
    c.view->Init(nullptr, nullptr, nullptr);
    EXPECT_FALSE(c.view->IsAttacking());
    EXPECT_FALSE(c.view->IsFailed());
    // The ball is removed from the world, not released: a ball in flight would still be counted.
    EXPECT_EQ(BallCount(), 0);
    EXPECT_FALSE(firstRagdoll);
    ASSERT_NE(c.view->RagdollModel(), nullptr);
    EXPECT_FALSE(c.view->ragdollRoot->activeSelf());
    EXPECT_TRUE(c.view->animationRoot->activeSelf());
    EXPECT_TRUE(c.view->holdBall->enabled());
    EXPECT_EQ(c.view->root->layer(), *world.project().LayerIndex("Character"));
    EXPECT_NE(c.view->Ragdoll(), nullptr);
    EXPECT_TRUE(Near(c.view->Position(), Vec3(0)));  // no start point: the origin
}

TEST_F(CharacterViewTest, AttackHoldsOneBallUntilTheReleaseStartsItsFlight) {
    auto c = SpawnCharacter(world);
    // The colour is set before the attack because the ball is expected to carry it from the moment
    // it is in the hand.
    c.view->SetColor({0.1f, 0.8f, 0.2f, 1});
    c.view->Attack(1, 0);
    c.view->Attack(1, 0);  // ignored: a ball is in the hand
    ASSERT_EQ(BallCount(), 1);
    // The reference is taken now because CurrentAttackItem stops giving the ball once it is
    // released, while the ball itself lives on in flight.
    game::PaintBall& ball = *c.view->CurrentAttackItem();
    EXPECT_EQ(ball.Thrower(), c.view);
    EXPECT_EQ(ball.brush.color, (Color{0.1f, 0.8f, 0.2f, 1}));
    EXPECT_EQ(ball.transform().parent(), &c.view->ballPoint->transform());
    // The body's own held ball is hidden while a real one is in the hand, so that two are not
    // drawn there.
    EXPECT_FALSE(c.view->holdBall->enabled());
    EXPECT_TRUE(c.view->animator->GetCurrentStateInfo(0).IsName("Throw"));
    world.StepFrames(20);  // the release event of the throw clip comes at 0.25 s
    EXPECT_FALSE(c.view->IsAttacking());
    // Without a parent the flying ball no longer follows the hand.
    EXPECT_EQ(ball.transform().parent(), nullptr);
    EXPECT_TRUE(c.view->throwPointer->activeSelf());
    c.view->Attack(1, 0);  // accepted before the first ball lands
    // Twenty frames are 0.33 s, so the first ball has flown for less than 0.1 s of its one-second
    // flight and is still in the world.
    EXPECT_EQ(BallCount(), 2);
}

// The pointer comes up in the frame of the release and stays up for half a second of game time
// counted from that frame's start: on every frame before 0.5 s, and down from the frame that
// reaches 0.5 s.
TEST_F(CharacterViewTest, ThrowPointerShowsForHalfASecondOfGameTimeToTheFrame) {
    auto c = SpawnCharacter(world);
    c.view->Attack(1, 0);
    double releaseFrameStart = -1;
    for (int i = 0; i < 60 && releaseFrameStart < 0; ++i) {
        // The time is read before the step because the half second counts from the start of the
        // release frame, not its end. The search gives up after 60 frames, well past the release
        // at 0.25 s.
        const double before = world.time().timeAsDouble();
        world.StepFrames(1);
        if (c.view->throwPointer->activeSelf()) releaseFrameStart = before;
    }
    ASSERT_GE(releaseFrameStart, 0) << "the pointer never came up";
    EXPECT_FALSE(c.view->IsAttacking());  // it came up with the release, not later

    const double frame = world.project().headlessFrameTime;
    // Rounded, because 0.5 divided by an inexact 1/60 may come out just under 30 and a plain cast
    // would then give 29.
    const int framesUp = static_cast<int>(std::lround(0.5 / frame));
    ASSERT_EQ(framesUp, 30);  // the project's 1/60 s frames
    // The release frame was number 1, so counting resumes at 2. Frame 29 ends at 0.483 s with the
    // pointer up and frame 30 at 0.5 s with it down; three more frames show that it stays down.
    for (int n = 2; n <= framesUp + 3; ++n) {
        world.StepFrames(1);
        const double shownFor = world.time().timeAsDouble() - releaseFrameStart;
        SCOPED_TRACE("frame " + std::to_string(n) + " of the pointer, " + std::to_string(shownFor) + " s");
        EXPECT_NEAR(shownFor, n * frame, 1e-6);
        EXPECT_EQ(c.view->throwPointer->activeSelf(), n < framesUp);
    }
}

TEST_F(CharacterViewTest, ThrowPathGoesThroughTheApexAtUpPowerToTheGround) {
    auto c = SpawnCharacter(world);
    // A hand straight above the body's origin makes the expected points plain numbers. No frame
    // runs before the path is read, so the animation cannot move the hand back.
    c.view->ballPoint->transform().SetPosition({0, 1, 0});
    c.view->Attack(1, 0);
    game::ThrowPath p = c.view->GetThrowPath();
    // A rate of 1 carries 7 units forward, and the apex lies half way along, at z = 3.5.
    EXPECT_TRUE(Near(p.apex, {0, 1.5f, 3.5f}));
    EXPECT_TRUE(Near(p.landing, {0, 0, 7}));
    EXPECT_FLOAT_EQ(p.duration, 1);
    // Released by hand instead of by the clip's event, since another Attack is ignored while a
    // ball is held.
    c.view->ReleaseBall();
    world.StepFrames(1);
    // A yaw of 90 turns the throw from +z to +x, and the rate of 2 doubles both distance and time:
    // 2 x 7 = 14 units in 2 s.
    c.view->Attack(2, 90);  // to the right-hand side, twice as far and long
    p = c.view->GetThrowPath();
    EXPECT_TRUE(Near(p.landing, {14, 0, 0}, 1e-3f));
    EXPECT_FLOAT_EQ(p.duration, 2);
}

TEST_F(CharacterViewTest, CurveIsTheQuadraticBezierWithClampedT) {
    // The control point is the third argument, after the end. It pulls the curve without lying on
    // it: at t = 0.5 the weights are 0.25, 0.5 and 0.25, which gives (2, 2, 0). Without the clamp,
    // t = 2 would run on to (8, -16, 0) instead of stopping at the end.
    const Vec3 s{0, 0, 0}, e{4, 0, 0}, ctl{2, 4, 0};
    EXPECT_TRUE(Near(CharacterView::GetCurve(s, e, ctl, 0), s));
    EXPECT_TRUE(Near(CharacterView::GetCurve(s, e, ctl, 1), e));
    EXPECT_TRUE(Near(CharacterView::GetCurve(s, e, ctl, 0.5f), s * 0.25f + ctl * 0.5f + e * 0.25f));
    EXPECT_TRUE(Near(CharacterView::GetCurve(s, e, ctl, -1), s));
    EXPECT_TRUE(Near(CharacterView::GetCurve(s, e, ctl, 2), e));
}

TEST_F(CharacterViewTest, MoveDrawsTheTwelvePointAttackLine) {
    auto c = SpawnCharacter(world);
    c.view->isShowAttackLine = true;
    c.view->Move(0, 0);
    auto& line = *c.view->attackLine;
    EXPECT_TRUE(line.sceneObject().activeSelf());
    ASSERT_EQ(line.positionCount(), 12);
    EXPECT_TRUE(Near(line.GetPosition(0), c.view->attackItemGeneratePosition->transform().position()));
    // Index 11 is the last of the twelve points. Even with Move(0, 0) the line reaches 7 units
    // ahead, where a throw of rate 1 lands.
    EXPECT_TRUE(Near(line.GetPosition(11), c.view->Position() + Vec3(0, 0, 7)));
}

TEST_F(CharacterViewTest, RangeMarkerIsScaledAndShownOnlyWhenAllowed) {
    auto c = SpawnCharacter(world);
    c.view->ShowAttackRange(12);
    EXPECT_TRUE(c.view->attackRange->activeSelf());
    c.view->isShowAttackRange = false;
    c.view->ShowAttackRange(8);
    EXPECT_FALSE(c.view->attackRange->activeSelf());
    // The flag governs only whether the marker shows: the new range of 8 is applied although it is
    // hidden. The height scale stays 1.
    EXPECT_EQ(c.view->attackRange->transform().localScale(), Vec3(8, 1, 8));
}

TEST_F(CharacterViewTest, TriggersReportTheGoalAndRoutePointsOnly) {
    auto c = SpawnCharacter(world);
    // Makes a tagged object with a collider to hand straight to OnTriggerEnter, so no physics step
    // decides when or in what order the contacts arrive.
    auto trigger = [&](const char* tag, bool withRoute) -> Collider& {
        SceneObject& o = world.CreateObject(tag);
        o.SetTag(tag);
        if (withRoute) o.AddComponent<game::RoutePoint>();
        return o.AddComponent<BoxCollider>();
    };
    c.view->OnTriggerEnter(trigger("Coin", false));
    c.view->OnTriggerEnter(trigger("AttackItem", false));
    c.view->OnTriggerEnter(trigger("Wall", false));
    EXPECT_TRUE(c.hits->empty());
    // Out from here on: the goal and the route points are still reported for a knocked-out body.
    c.view->Failed(false);
    c.view->OnTriggerEnter(trigger("Goal", false));
    EXPECT_EQ(*c.hits, std::vector<Hit>{Hit::Goal});
    Collider& route = trigger("Route", true);
    c.view->OnTriggerEnter(route);
    c.view->OnTriggerEnter(trigger("Route", false));
    ASSERT_EQ(c.routes->size(), 2u);
    EXPECT_EQ((*c.routes)[0], route.GetComponent<game::RoutePoint>());
    // An object tagged "Route" without a RoutePoint is reported as null, so whoever receives the
    // callback must cope with null.
    EXPECT_EQ((*c.routes)[1], nullptr);
}

TEST_F(CharacterViewTest, ThrowRestartsWhileRunKeepsPlaying) {
    auto c = SpawnCharacter(world);
    Animator& a = *c.view->animator;
    c.view->PlayRunMotion();
    world.StepFrames(10);
    const float runTime = a.GetCurrentStateInfo(0).normalizedTime;
    c.view->PlayRunMotion();
    // No frame lies between the two calls, so an equal time means that the second one did not
    // restart the clip. The throw below must do the opposite and return to 0.
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, runTime);
    EXPECT_TRUE(c.view->IsPlayRunMotion());
    c.view->PlayThrowMotion();
    world.StepFrames(10);
    EXPECT_GT(a.GetCurrentStateInfo(0).normalizedTime, 0);
    c.view->PlayThrowMotion();
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0);
    EXPECT_FALSE(c.view->IsPlayRunMotion());
    c.view->Goal();
    EXPECT_TRUE(c.view->IsGoaled());
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Clear"));
    EXPECT_FALSE(c.view->holdBall->enabled());
    const Vec3 before = c.view->Position();
    c.view->Move(1, 30);  // a goaled body no longer moves or turns (it only falls: no floor here)
    world.StepFrames(2);
    EXPECT_NEAR(c.view->Position().x, before.x, 1e-3f);
    EXPECT_NEAR(c.view->Position().z, before.z, 1e-3f);
    EXPECT_NEAR(c.view->transform().eulerAngles().y, 0, 1e-3f);
}

TEST_F(CharacterViewTest, MissingRequiredPartIsReportedByNameAndTheBodyStaysInert) {
    for (const char* field : {"ballPoint", "attackItem", "attackRange"}) {
        World w(testing_support::TestOptions());  // a fresh copy of the prefab for each case
        auto prefab = testing_support::CharacterPrefab(w);
        auto* templateView = prefab->root().GetComponentInChildren<game::PlayerView>(true);
        // Clears the field on the prefab's own view, before the copy is made, so that the copy
        // starts out without the part. The log capture opens before Instantiate because the error
        // is reported there.
        FieldsOf<game::PlayerView>().Find(field)->load(*templateView, Json(nullptr), nullptr);
        LogCapture log;
        SceneObject& copy = w.Instantiate(prefab->root());
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("PlayerView on 'Character/Body': the required field '") +
                                                      field + "' is not set; this character cannot play"))
            << field;
        auto* view = copy.GetComponentInChildren<game::PlayerView>();
        EXPECT_FALSE(view->IsComplete());
        // From here each call has to do nothing: a body that lacks a part starts no attack and
        // does not count as failed even after Failed(true).
        view->Init(nullptr, nullptr, nullptr);
        view->Attack(1, 0);
        view->ReleaseBall();
        view->Failed(true);
        view->Move(1, 10);
        w.StepFrames(3);
        EXPECT_FALSE(view->IsAttacking());
        EXPECT_FALSE(view->IsFailed());
    }
}

// In a project without the layer "Character" the body cannot be put on it; each body says so
// once, by name, however often it is set up.
TEST(CharacterViewLayerTest, ProjectWithoutTheCharacterLayerIsReportedOncePerBody) {
    WorldOptions options = testing_support::TestOptions();
    // The name is blanked, not erased from the list, so the other layers keep their indices. The
    // ignored collision pairs that mention it go too, as they would name a layer the project
    // lacks.
    std::replace(options.project.layers.begin(), options.project.layers.end(), std::string("Character"), std::string());
    std::erase_if(options.project.ignoredCollisions,
                  [](const auto& pair) { return pair.first == "Character" || pair.second == "Character"; });
    World w(std::move(options));
    ASSERT_FALSE(w.project().LayerIndex("Character"));
    std::ifstream in(testing_support::AssetsDir() / "prefabs/Character.json");
    std::stringstream text;
    text << in.rdbuf();
    Json j = Json::parse(text.str());
    Json& body = j["object"]["children"][0];
    // Guards the fixed path into the JSON: if the prefab's first child were no longer the body,
    // the erase below would miss its layer.
    ASSERT_EQ(body.value("layer", ""), "Character");
    body.erase("layer");
    const auto prefab = SceneLoader(w).ParsePrefab(j.dump(), "prefabs/Character.json");

    LogCapture log;
    for (const char* name : {"A", "B"}) {
        SceneObject& copy = w.Instantiate(*prefab);
        // Renamed before the first Init. The warnings carry the new names, so they come from Init
        // and not from Instantiate.
        copy.SetName(name);
        auto* view = copy.GetComponentInChildren<game::PlayerView>();
        for (int i = 0; i < 3; ++i) view->Init(nullptr, nullptr, nullptr);
        w.StepFrames(2);
        EXPECT_EQ(view->root->layer(), 0);
    }
    std::vector<std::string> warnings;
    for (const auto& e : log.entries())
        if (e.text.find("no layer named 'Character'") != std::string::npos) warnings.push_back(e.text);
    // Three Inits on each of two bodies give two warnings, not six, in the order the bodies were
    // set up. The total count below rules out warnings of any other wording.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "PlayerView on 'A/Body': the project has no layer named 'Character'; the body keeps the layer it has",
                            "PlayerView on 'B/Body': the project has no layer named 'Character'; the body keeps the layer it has"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

}  // namespace
