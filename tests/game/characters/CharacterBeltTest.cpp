/*
 * Checks how belt balls swing and how a belt drives them. Move starts swings that follow one
 * another until Stop, while Attack gives a single one with isStop already set; a ball whose last
 * swing has run out rests with elapsedTime at 0. Lengths and amplitudes are drawn, so a test that
 * needs exact angles overwrites them after Move. The belt passes its calls on to the balls in its
 * list.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/characters/CharacterBelt.h"
#include "support/TestWorld.h"

using namespace engine;
using game::BeltBall;
using game::CharacterBelt;

namespace {

class CharacterBeltTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    BeltBall& MakeBall(const Vec3& startAngle = {10, 20, 30}) {
        SceneObject& o = world.CreateObject("BeltBall");
        SceneObject& r = world.CreateObject("Root", &o);
        auto& b = o.AddComponent<BeltBall>();
        b.root = &r;
        b.startAngle = startAngle;
        return b;
    }
    static Quat Rot(const BeltBall& b) { return b.root->transform().localRotation(); }
    // Frames until `seconds` of headless time have passed.
    void Run(float seconds) { world.StepFrames(static_cast<int>(seconds / world.project().headlessFrameTime + 0.5f)); }
};

bool Same(const Quat& a, const Quat& b) { return math::Angle(a, b) < 0.05f; }

TEST_F(CharacterBeltTest, BallAtRestKeepsItsStartAngleUntilMoved) {
    BeltBall& b = MakeBall();
    b.Init();
    Run(1);
    EXPECT_TRUE(Same(Rot(b), math::Euler({10, 20, 30})));
    b.Stop();
    Run(0.5f);
    EXPECT_TRUE(Same(Rot(b), math::Euler({10, 20, 30})));
}

TEST_F(CharacterBeltTest, SwingPeaksAtItsMiddleAndReturnsToItsBase) {
    BeltBall& b = MakeBall();
    b.Init();
    b.Move();
    b.moveTime = 0.4f;  // fix the drawn swing
    b.moveAngle = 18;
    Run(0.2f);
    // Halfway through, z is the base 30 plus moveAngle 18, and x is 0.2 times z: (9.6, 0, 48). The
    // swing ends at (6, 0, 30), not at the start angle (10, 20, 30).
    EXPECT_TRUE(Same(Rot(b), math::Euler({0.2f * 48, 0, 48})));
    b.Stop();  // the current swing runs to its end, no new one starts
    Run(0.2f);
    EXPECT_FLOAT_EQ(b.elapsedTime, 0);
    EXPECT_TRUE(Same(Rot(b), math::Euler({0.2f * 30, 0, 30})));
    const Quat rest = Rot(b);
    Run(1);
    EXPECT_TRUE(Same(Rot(b), rest));
}

TEST_F(CharacterBeltTest, MoveOnASwingingBallChangesNothing) {
    BeltBall& b = MakeBall();
    b.Move();
    // Fixed at 0.4 so that 0.1 s is inside the swing; a drawn length of 0.1 could be over by then.
    b.moveTime = 0.4f;
    Run(0.1f);
    const float elapsed = b.elapsedTime, angle = b.moveAngle;
    b.Move();
    EXPECT_FLOAT_EQ(b.elapsedTime, elapsed);
    EXPECT_FLOAT_EQ(b.moveAngle, angle);
    EXPECT_FALSE(b.isStop);
}

TEST_F(CharacterBeltTest, AttackSwingsOnceFromATenthInThenRests) {
    BeltBall& b = MakeBall();
    b.Init();
    b.Attack();
    EXPECT_TRUE(b.isStop);
    EXPECT_GE(b.moveTime, 0.25f);
    EXPECT_LE(b.moveTime, 0.75f);
    EXPECT_FLOAT_EQ(b.elapsedTime, b.moveTime * 0.1f);
    // These are 1.25 times the ordinary 9 to 45. All five are exact in a float, so looking them up
    // by equality works.
    const std::set<float> amplitudes{11.25f, 22.5f, 33.75f, 45, 56.25f};
    EXPECT_TRUE(amplitudes.count(b.moveAngle)) << b.moveAngle;
    Run(0.8f);
    EXPECT_FLOAT_EQ(b.elapsedTime, 0);
    const Quat rest = Rot(b);
    Run(0.5f);
    EXPECT_TRUE(Same(Rot(b), rest));
}

TEST_F(CharacterBeltTest, MoveDuringAnAttackSwingStartsAnOrdinarySwing) {
    BeltBall& b = MakeBall();
    b.Attack();
    Run(0.1f);
    // An attack swing has isStop set, so Move is not ignored here as it is on an ordinary swing.
    b.Move();
    EXPECT_FALSE(b.isStop);
    EXPECT_FLOAT_EQ(b.elapsedTime, 0);
}

TEST_F(CharacterBeltTest, OrdinarySwingsDrawEveryLengthAndAmplitude) {
    BeltBall& b = MakeBall();
    std::set<float> times, angles;
    for (int i = 0; i < 300; ++i) {
        // Init sets the ball back; without it Move would be ignored on a ball already swinging and
        // no new values would be drawn.
        b.Init();
        b.Move();
        times.insert(b.moveTime);
        angles.insert(b.moveAngle);
    }
    EXPECT_EQ(times, (std::set<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(angles, (std::set<float>{9, 18, 27, 36, 45}));
}

TEST_F(CharacterBeltTest, BeltPassesMotionsToEveryBallAndSkipsDestroyedOnes) {
    BeltBall& a = MakeBall();
    BeltBall& c = MakeBall();
    BeltBall& gone = MakeBall();
    auto& belt = world.CreateObject("Belt").AddComponent<CharacterBelt>();
    belt.beltBallList = {&a, &gone, &c};
    // The destroyed ball stays in the middle of the list, so the one after it shows that the belt
    // goes on past the gap.
    world.Destroy(gone.sceneObject());
    belt.Init();
    belt.Move();
    EXPECT_FALSE(a.isStop);
    EXPECT_FALSE(c.isStop);
    belt.Stop();
    EXPECT_TRUE(a.isStop);
    belt.Attack();
    EXPECT_GT(c.elapsedTime, 0);
}

}  // namespace
