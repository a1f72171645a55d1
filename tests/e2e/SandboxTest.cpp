/*
 * Plays the Sandbox scene frame by frame and checks throws, paint, knock-outs and the director
 * that runs the match. The fixture tests start both characters themselves and call Attack
 * directly; TrackBall then steps the same world until the ball is gone, so whatever a test checks
 * afterwards is the state at that frame. The director tests load the scene through DirectedRun and
 * only step it, reading results from the characters and from the logged event lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ink/InkCanvas.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/PlayerView.h"
#include "game/characters/RagdollCharacterView.h"
#include "game/match/Stage.h"
#include "game/paint/PaintBall.h"
#include "support/SandboxFixture.h"

using namespace engine;
using game::CharacterControllerBase;
using game::CharacterView;

namespace {

class SandboxTest : public testing_support::SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        // A fatal assertion in the fixture's SetUp only returns from that function, so without
        // this check the next line could dereference characters that were never found.
        if (HasFatalFailure()) return;
        list = StartBoth(*thrower, *target);
    }
    // Kept as a member so that the list lives through the whole test body.
    std::shared_ptr<CharacterControllerBase::CharacterList> list;
};

TEST_F(SandboxTest, CharactersStandOnTheirStartPoints) {
    world.StepFrames(60);
    EXPECT_NEAR(thrower->Position().y, 0, 0.05f);
    EXPECT_NEAR(target->Position().z, 5, 0.05f);
    EXPECT_FALSE(thrower->IsFailed());
}

// The ball's position every frame while it flies, until it is gone.
std::vector<Vec3> TrackBall(World& world, int maxFrames) {
    // Stays empty if no ball appears within maxFrames, so callers must check it before using
    // front() or back().
    std::vector<Vec3> path;
    Ref<game::PaintBall> ball;
    for (int i = 0; i < maxFrames; ++i) {
        // The step comes before the search, so an Attack made just before the call gets a frame to
        // take effect.
        world.StepFrames(1);
        // Searches only while no live ball is held; of several without a parent, the last one
        // listed wins.
        if (!ball)
            for (auto* b : world.FindObjectsOfType<game::PaintBall>())
                if (!b->transform().parent()) ball = b;  // the one in flight
        // The Ref turns false when the ball is destroyed, which ends the loop once something was
        // recorded. A ball first seen at i = 3 and gone at i = 40 gives 37 positions, from i = 3
        // to 39.
        if (ball) path.push_back(ball->transform().position());
        else if (!path.empty()) break;
    }
    return path;
}

TEST_F(SandboxTest, ThrowFliesTheCurvedPathHitsPaintsAndKnocksTheTargetOut) {
    world.StepFrames(10);
    game::CharacterView& body = *target->Character();
    InkCanvas& floor = *world.Find("Floor")->GetComponent<InkCanvas>();
    InkCanvas& torso = *body.sceneObject().transform().Find("Root/Model/Body/Torso")->sceneObject().GetComponent<InkCanvas>();
    const Color throwerColor = thrower->IconColor();

    // Angle 0 throws along +z. The same strength carries the ball about 7 units in the miss test,
    // so this one would come down near z = 7 if the target at z = 5 were not in its way.
    thrower->Attack(1, 0);
    EXPECT_TRUE(thrower->Character()->IsAttacking());
    const std::vector<Vec3> path = TrackBall(world, 240);
    ASSERT_GT(path.size(), 5u);

    // Curved: it rises towards the apex height before it comes down, and heads along +z.
    float highest = 0;
    for (const Vec3& p : path) highest = std::max(highest, p.y);
    EXPECT_GT(highest, path.front().y);
    EXPECT_GT(path.back().z, path.front().z + 2);
    EXPECT_LT(path.back().z, 5);  // stopped at the target's body, not at the landing point

    // The hit: life 0, out, ragdoll shown.
    EXPECT_FLOAT_EQ(target->CurrentLife(), 0);
    EXPECT_TRUE(target->IsFailed());
    EXPECT_TRUE(body.IsFailed());
    ASSERT_NE(body.Ragdoll(), nullptr);
    EXPECT_FALSE(thrower->IsFailed());

    // Paint in the thrower's colour on the body and on the floor below the hit.
    const Vec3 hit = path.back();
    const Color onBody = torso.ColorAt(hit);
    EXPECT_NEAR(onBody.r, throwerColor.r, 0.02f);
    EXPECT_NEAR(onBody.g, throwerColor.g, 0.02f);
    EXPECT_NEAR(onBody.b, throwerColor.b, 0.02f);
    const Color onFloor = floor.ColorAt({hit.x, 0, hit.z});
    EXPECT_NEAR(onFloor.r, throwerColor.r, 0.02f);
    EXPECT_NEAR(onFloor.b, throwerColor.b, 0.02f);
    EXPECT_GT(onFloor.a, 0.9f);

    // The ragdoll flies away from the thrower (towards +z) and upwards.
    const auto& bodies = body.RagdollBodies();
    // Must hold before the averages below, which divide by the number of bodies.
    ASSERT_FALSE(bodies.empty());
    // The mean of all bodies is compared, not a single limb, because limbs can swing against the
    // direction of the whole ragdoll.
    Vec3 start(0);
    for (const auto& b : bodies) start += b->transform().position();
    start /= static_cast<float>(bodies.size());
    world.StepFrames(20);
    Vec3 later(0);
    for (const auto& b : bodies) later += b->transform().position();
    later /= static_cast<float>(bodies.size());
    EXPECT_GT(later.z - start.z, 2);
    EXPECT_GT(later.y, start.y);
}

TEST_F(SandboxTest, BallThatMissesLandsOnTheFloorAndPaintsItInTheThrowersColour) {
    world.StepFrames(10);
    InkCanvas& floor = *world.Find("Floor")->GetComponent<InkCanvas>();
    thrower->Attack(1, 90);  // to the right, away from the target
    const std::vector<Vec3> path = TrackBall(world, 240);
    ASSERT_FALSE(path.empty());
    const Vec3 landing = path.back();
    EXPECT_NEAR(landing.x, 7, 0.5f);
    EXPECT_NEAR(landing.z, 0, 0.5f);
    EXPECT_LT(landing.y, 0.5f);
    // Sampled under the ball's own last position instead of the nominal landing point, so the 0.5
    // tolerance above does not affect the colour check.
    const Color paint = floor.ColorAt({landing.x, 0, landing.z});
    const Color expected = thrower->IconColor();
    EXPECT_NEAR(paint.r, expected.r, 0.02f);
    EXPECT_NEAR(paint.g, expected.g, 0.02f);
    EXPECT_NEAR(paint.b, expected.b, 0.02f);
    EXPECT_FALSE(target->IsFailed());
    EXPECT_FLOAT_EQ(target->CurrentLife(), 1);
}

// ---- the scene as it plays by itself ---------------------------------------------------------

// The event lines ("hit: ...") of a run of the Sandbox scene with its director.
struct DirectedRun {
    // Loads the scene without stepping it, which leaves a test free to change the director before
    // its first frame.
    explicit DirectedRun(std::uint32_t seed) : world(testing_support::TestOptions(seed)) { world.LoadScene("Sandbox"); }
    CharacterControllerBase& Character(const char* name) {
        return *world.Find(name)->GetComponent<CharacterControllerBase>();
    }
    std::vector<std::string> Events(const LogCapture& log) const {
        std::vector<std::string> out;
        // Keeps log order. The ": " belongs to the prefix, so a message that merely begins with
        // the same word is left out.
        for (const auto& e : log.entries())
            for (const char* kind : {game::CharacterView::kEventBallThrown, game::CharacterView::kEventHit,
                                     game::CharacterView::kEventKnockOut})
                if (e.level == LogLevel::Info && e.text.starts_with(std::string(kind) + ": ")) out.push_back(e.text);
        return out;
    }
    World world;
};

TEST(SandboxDirectorTest, SetsBothCharactersUpOnTheirStartPointsBeforeTheFirstFrame) {
    DirectedRun run(1);
    run.world.StepFrames(1);
    struct Case {
        const char* name;
        Vec3 start;
    };
    for (const Case& c : {Case{"Thrower", {0, 0, 0}}, Case{"Target", {0, 0, 5}}}) {
        SCOPED_TRACE(c.name);
        CharacterControllerBase& character = run.Character(c.name);
        EXPECT_TRUE(character.CanMove());
        EXPECT_FLOAT_EQ(character.CurrentLife(), character.startLife);
        ASSERT_NE(character.Character(), nullptr);
        EXPECT_NE(character.Character()->Ragdoll(), nullptr);  // only Init builds it
        EXPECT_LT(glm::distance(character.Position(), c.start), 0.05f);
    }
}

// The turns are throwInterval / 2 apart: the thrower winds up at 1 s of game time, the target
// (if it still stands) at 2 s.
TEST(SandboxDirectorTest, FirstThrowStartsOnTheFrameThatReachesHalfTheInterval) {
    DirectedRun run(1);
    auto& director = *run.world.Find("Director")->GetComponent<sample::SandboxDirector>();
    // The frame count below is built on an interval of 2; if the scene's value changes, the test
    // stops here instead of failing on the timing.
    ASSERT_FLOAT_EQ(director.throwInterval, 2);
    const CharacterView& thrower = *run.Character("Thrower").Character();
    // Rounded, not truncated: 1/60 stored as a float is slightly too large, so the division gives
    // about 59.999997, which a plain cast would turn into 59.
    const int frames = static_cast<int>(std::lround(1.0 / run.world.project().headlessFrameTime));
    run.world.StepFrames(frames - 1);
    EXPECT_FALSE(thrower.IsAttacking()) << run.world.time().time();
    run.world.StepFrames(1);
    EXPECT_TRUE(thrower.IsAttacking()) << run.world.time().time();
    EXPECT_FALSE(run.Character("Target").Character()->IsAttacking());
}

// Left alone long enough, both throw, balls hit and a character is knocked out into its ragdoll;
// the next round stands them up again. The same seed plays the same run.
TEST(SandboxDirectorTest, CharactersThrowAtEachOtherHitAndKnockOutAndTheSeedReplaysIt) {
    std::vector<std::string> first;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        DirectedRun run(4);
        // Created after the scene has loaded, so only messages from the stepped frames are
        // captured.
        LogCapture log;
        EventTally tally;
        bool ragdollSeen = false;
        for (int i = 0; i < 600; ++i) {
            // Stepped singly because the ragdoll shows only until the next round; a look after all
            // 600 frames could miss it.
            run.world.StepFrames(1);
            // Counts only when a failed character shows its ragdoll and hides its animated model
            // in the same frame.
            for (const char* name : {"Thrower", "Target"})
                if (const CharacterView* body = run.Character(name).Character(); body->IsFailed())
                    ragdollSeen |= body->ragdollRoot->activeSelf() && !body->animationRoot->activeSelf();
        }
        const std::vector<std::string> events = run.Events(log);
        const auto has = [&](const std::string& text) {
            return std::any_of(events.begin(), events.end(), [&](const std::string& e) { return e.starts_with(text); });
        };
        EXPECT_TRUE(has("ball thrown: 'Thrower/Body' throws a ball towards"));
        EXPECT_TRUE(has("ball thrown: 'Target/Body' throws a ball towards"));
        EXPECT_GE(tally.Count("hit"), 1);
        EXPECT_GE(tally.Count("knock-out"), 1);
        EXPECT_GT(tally.Count("ball thrown"), tally.Count("hit"));  // not every throw lands on a body
        EXPECT_TRUE(ragdollSeen);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // The first pass is the reference; the second must match it line by line, in text and
        // order.
        if (pass == 0) first = events;
        else EXPECT_EQ(events, first);
    }
}

TEST(SandboxDirectorTest, DirectorWithoutTwoCharactersOrAStageSaysSoAndDoesNothing) {
    struct Case {
        const char* what;
        std::vector<const char*> characters;
        bool stage;
        const char* error;
    };
    const Case cases[] = {
        {"one character", {"Thrower"}, true,
         "SandboxDirector on 'Director': needs at least two characters, has 1"},
        {"no stage", {"Thrower", "Target"}, false, "SandboxDirector on 'Director': has no stage to start the characters on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirectedRun run(1);
        auto& director = *run.world.Find("Director")->GetComponent<sample::SandboxDirector>();
        // Has to happen before any step, since the first frame already sets the characters up.
        director.characters.clear();
        for (const char* name : c.characters) director.characters.emplace_back(&run.Character(name));
        if (!c.stage) director.stage.Reset();
        LogCapture log;
        // At 1/60 s a frame this is 2 s, well past the thrower's usual first turn at 1 s, so a
        // missing throw means something.
        run.world.StepFrames(120);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        EXPECT_FALSE(run.Character("Thrower").CanMove());
        // Compared with an empty list instead of calling empty(), so a failure prints the
        // unexpected events.
        EXPECT_EQ(run.Events(log), std::vector<std::string>{});
    }
}

}  // namespace
