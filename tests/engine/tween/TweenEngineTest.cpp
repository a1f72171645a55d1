#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/TweenEngine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class TweenEngineTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.StepFrame(dt);
    }
};

TEST_F(TweenEngineTest, DelayedCallRunsInRealTimeEvenWhenTimeIsFrozen) {
    int calls = 0;
    tweens::DelayedCall(world, 0.75f, [&] { ++calls; });
    world.time().SetTimeScale(0);
    Frames(44);
    EXPECT_EQ(calls, 0);
    Frames(1);  // 45 frames of 1/60 s = 0.75 s
    EXPECT_EQ(calls, 1);
    Frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenEngineTest, ScaledDelayedCallWaitsWhileTimeIsFrozen) {
    int calls = 0;
    tweens::DelayedCall(world, 0.1f, [&] { ++calls; }, /*realTime=*/false);
    world.time().SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(calls, 0);
    world.time().SetTimeScale(1);
    Frames(7);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenEngineTest, ValueTweenEasesFromItsStartValueToTheEnd) {
    float v = 2;
    auto t = tweens::To(world, [&] { return v; }, [&](const float& x) { v = x; }, 4.0f, 1.0f);
    t->SetEase(Ease::Linear);
    v = 0;  // the start value is read when the tween starts, not when it is made
    Frames(30);
    EXPECT_NEAR(v, 2.0f, 1e-4f);
    Frames(30);
    EXPECT_FLOAT_EQ(v, 4.0f);
    EXPECT_FALSE(t->active());
}

TEST_F(TweenEngineTest, KillWithAndWithoutCompleting) {
    struct Case {
        bool complete;
        float expectedValue;
        int expectedCompletes;
    };
    for (const Case c : {Case{false, 0.0f, 0}, Case{true, 10.0f, 1}}) {
        float v = 0;
        int completes = 0;
        auto t = tweens::To(world, [&] { return v; }, [&](const float& x) { v = x; }, 10.0f, 5.0f);
        t->SetDelay(1).OnComplete([&] { ++completes; });
        Frames(2);
        t->Kill(c.complete);
        Frames(10);
        EXPECT_FLOAT_EQ(v, c.expectedValue) << "complete=" << c.complete;
        EXPECT_EQ(completes, c.expectedCompletes) << "complete=" << c.complete;
    }
}

TEST_F(TweenEngineTest, SequenceCallsCallbacksAtTheirTimesThenCompletes) {
    std::vector<std::string> log;
    auto s = tweens::NewSequence(world);
    s->OnStart([&] { log.push_back("start"); });
    s->AppendCallback([&] { log.push_back("at0"); });
    s->AppendInterval(0.5f);
    s->AppendCallback([&] { log.push_back("at0.5"); });
    s->AppendInterval(0.5f);
    s->OnComplete([&] { log.push_back("complete"); });
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "at0"}));
    Frames(29);
    EXPECT_EQ(log.back(), "at0.5");
    Frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "at0", "at0.5", "complete"}));
}

TEST_F(TweenEngineTest, TweenLinkedToAnObjectDiesWithIt) {
    auto& o = world.CreateObject("Mover");
    auto t = tweens::MoveLocal(world, o.transform(), {10, 0, 0}, 1.0f);
    Frames(10);
    world.Destroy(o);
    Frames(1);
    EXPECT_FALSE(t->active());
    EXPECT_EQ(TweenEngine::Of(world).activeCount(), 0u);
}

}  // namespace
