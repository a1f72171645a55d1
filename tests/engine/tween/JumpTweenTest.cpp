#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/JumpTween.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/UITweens.h"
#include "engine/ui/UIRect.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary; a 0.5 s jump takes 32 frames

class JumpTweenTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& parent = MakeParent();
    SceneObject& jumper = world.CreateObject("Jumper", &parent);
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.StepFrame(kFrame);
    }
    SceneObject& MakeParent() {
        SceneObject& p = world.CreateObject("Parent");
        p.transform().SetPosition({100, 50, 0});
        return p;
    }
};

// Along the line the jumper keeps the default ease (x is 0.75 of the way at half time); above
// it each hop is a plain-time parabola: `height` at its middle, 0 where hops meet, and at a
// quarter of one hop 0.75 of the height, whatever the ease.
TEST_F(JumpTweenTest, HopsRiseAboveTheEasedLineInPlainTime) {
    struct Case {
        int count;
        int frame;
        float above;  // height over the line
    };
    const Case cases[] = {{1, 16, 20}, {1, 8, 15}, {1, 24, 15}, {2, 16, 0}, {2, 8, 20},
                          {2, 4, 15},  {2, 24, 20}, {4, 8, 0},   {4, 4, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " hops, frame " << c.frame);
        jumper.transform().SetLocalPosition({0, 0, 0});
        auto tween = tweens::LocalJump(world, jumper.transform(), {8, 4, -8}, 20, c.count, 0.5f);
        Frames(c.frame);
        const float eased = Evaluate(kDefaultEase, static_cast<float>(c.frame) / 32);
        const Vec3 local = jumper.transform().localPosition();
        EXPECT_FLOAT_EQ(local.x, 8 * eased);
        EXPECT_FLOAT_EQ(local.z, -8 * eased);
        EXPECT_NEAR(local.y, 4 * eased + c.above, 1e-4f);
        EXPECT_NEAR(jumper.transform().position().y, 50 + local.y, 1e-4f);  // local, under the parent
        tween->Kill();
        Frames(1);
    }
}

// The last frame lands on the end to the bit, and not a frame early, also from starts whose
// plain `start + (end - start)` misses it.
TEST_F(JumpTweenTest, EndsExactlyOnTheEndOnItsFrame) {
    for (const int count : {1, 3}) {
        SCOPED_TRACE(testing::Message() << count << " hops");
        const Vec3 end{-2.3f, -2.3f, 5.6f};
        jumper.transform().SetLocalPosition({-29.9f, -29.3f, 1.1f});
        int completed = 0;
        tweens::LocalJump(world, jumper.transform(), end, 20, count, 0.5f)->OnComplete([&] { ++completed; });
        Frames(31);
        EXPECT_EQ(completed, 0);
        EXPECT_NE(jumper.transform().localPosition(), end);
        Frames(1);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(jumper.transform().localPosition(), end);
        Frames(5);
        EXPECT_EQ(jumper.transform().localPosition(), end);
    }
}

// With snapping every frame shows whole units, the peak included, and the end is the end
// rounded; without it the same jump passes through fractions.
TEST_F(JumpTweenTest, SnappingRoundsEveryFrameToWholeUnits) {
    for (const bool snapping : {false, true}) {
        SCOPED_TRACE(testing::Message() << "snapping " << snapping);
        jumper.transform().SetLocalPosition({0.4f, 0, 0});
        tweens::LocalJump(world, jumper.transform(), {3.3f, 0, -2.6f}, 2.6f, 1, 0.5f, snapping)
            ->SetEase(Ease::Linear);
        int fractional = 0;
        for (int frame = 1; frame <= 32; ++frame) {
            Frames(1);
            const Vec3 p = jumper.transform().localPosition();
            if (p != glm::round(p)) ++fractional;
            if (frame == 16) {
                EXPECT_FLOAT_EQ(p.y, snapping ? 3.0f : 2.6f);
            }
        }
        EXPECT_EQ(fractional == 0, snapping);
        EXPECT_EQ(jumper.transform().localPosition(), snapping ? Vec3(3, 0, -3) : Vec3(3.3f, 0, -2.6f));
    }
}

TEST_F(JumpTweenTest, StopsWhenItsObjectIsDestroyed) {
    int updates = 0, completes = 0;
    auto tween = tweens::LocalJump(world, jumper.transform(), {8, 0, 0}, 20, 1, 0.5f);
    tween->OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    Frames(8);
    world.Destroy(jumper);
    Frames(40);
    EXPECT_FALSE(tween->active());
    EXPECT_EQ(updates, 8);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(TweenEngine::Of(world).activeCount(), 0u);
}

// A sliding panel: a vertical anchored move to 0 over 0.5 s, a callback, then a hop of 0.2 s
// back to where the panel was when the sequence was built. At the engine's usual 60 frames a
// second: the callback on frame 30, the hop starting from where the move left the panel, its
// peak on frame 36, its landing on frame 42.
TEST(JumpTweenSequenceTest, HopAfterAMoveStartsWhereTheMoveLeftIt) {
    World world{testing_support::TestOptions()};
    SceneObject& panel = world.CreateObject("Panel");
    UIRect& rect = panel.AddComponent<UIRect>();
    rect.SetAnchoredPosition({40, -600});
    const Vec3 home = panel.transform().localPosition();
    std::vector<std::string> log;
    auto sequence = tweens::NewSequence(world);
    sequence->Append(tweens::AnchoredMoveY(world, rect, 0, 0.5f));
    sequence->AppendCallback([&] { log.push_back("button"); });
    sequence->Append(tweens::LocalJump(world, panel.transform(), home, 20, 1, 0.2f));
    sequence->OnComplete([&] { log.push_back("done"); });
    EXPECT_EQ(TweenEngine::Of(world).activeCount(), 1u);
    EXPECT_NEAR(sequence->length(), 0.7f, 1e-6f);
    auto frame = [&world] { world.StepFrame(1.0f / 60); };
    for (int i = 1; i <= 15; ++i) frame();
    EXPECT_NEAR(rect.anchoredPosition().y, -150, 1e-2f);  // the default ease: 0.75 of the way
    for (int i = 16; i <= 29; ++i) frame();
    EXPECT_TRUE(log.empty());
    frame();  // 30
    EXPECT_EQ(log, (std::vector<std::string>{"button"}));
    EXPECT_NEAR(rect.anchoredPosition().y, 0, 1e-2f);  // the hop's first touch, a hair in
    for (int i = 31; i <= 36; ++i) frame();
    // Half-way through the hop from (40, 0) home: the line is 0.75 of the way, 20 above it.
    const Vec3 p = panel.transform().localPosition();
    EXPECT_NEAR(p.y, -600 * 0.75f + 20, 1e-2f);
    EXPECT_NEAR(p.x, 40, 1e-4f);
    for (int i = 37; i <= 41; ++i) frame();
    EXPECT_EQ(log.size(), 1u);
    frame();  // 42
    EXPECT_EQ(log, (std::vector<std::string>{"button", "done"}));
    EXPECT_EQ(panel.transform().localPosition(), home);
}

// A step whose object goes while the sequence runs ends there, uncompleted and without touching
// it; the rest of the timeline still plays.
TEST(JumpTweenSequenceTest, StepWhoseObjectIsDestroyedEndsAndTheSequenceGoesOn) {
    World world{testing_support::TestOptions()};
    SceneObject& jumper = world.CreateObject("Jumper");
    int jumpCompletes = 0, jumpUpdates = 0, calls = 0, sequenceCompletes = 0;
    auto jump = tweens::LocalJump(world, jumper.transform(), {8, 0, 0}, 20, 1, 0.5f);
    jump->OnUpdate([&] { ++jumpUpdates; }).OnComplete([&] { ++jumpCompletes; });
    auto sequence = tweens::NewSequence(world);
    sequence->AppendInterval(0.25f).Append(jump).AppendCallback([&] { ++calls; });
    sequence->OnComplete([&] { ++sequenceCompletes; });
    for (int i = 0; i < 24; ++i) world.StepFrame(kFrame);
    EXPECT_EQ(jumpUpdates, 9);  // from frame 16, on which it starts, to frame 24
    world.Destroy(jumper);
    for (int i = 0; i < 40; ++i) world.StepFrame(kFrame);
    EXPECT_FALSE(jump->active());
    EXPECT_EQ(jumpUpdates, 9);
    EXPECT_EQ(jumpCompletes, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sequenceCompletes, 1);
}

}  // namespace
