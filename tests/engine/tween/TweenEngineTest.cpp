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


// ---- one owner per tween ------------------------------------------------------------------------

// Frame times of the headless loop and of typical devices; the last two are exact in binary.
struct FramePace {
    float frameTime;
    int framesToHalfASecond;
};
constexpr FramePace kPaces[] = {{1.0f / 60, 30}, {0.02f, 25}, {1.0f / 30, 15}, {1.0f / 64, 32}, {0.125f, 4}};

// Steps `world` until `fired` turns non-zero (or a generous limit) and returns that frame's number.
int FrameOfFirstCall(World& world, const int& fired, float frameTime, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        world.StepFrame(frameTime);
        if (fired > 0) return frame;
    }
    return -1;
}

// A callback 0.5 s into a sequence (at its end, or with more to come) of a sequence made by the
// factory, which registers it, and registered again by hand up to twice more: the callback fires
// once, on exactly the frame on which 0.5 s of game time have passed.
TEST(TweenOwnershipTest, SequenceRegisteredAgainKeepsItsPace) {
    for (const FramePace pace : kPaces) {
        for (const float tail : {0.0f, 1.0f}) {
            for (int registrations = 1; registrations <= 3; ++registrations) {
                SCOPED_TRACE(testing::Message() << "frame " << pace.frameTime << " s, " << tail
                                                << " s after the callback, registered " << registrations << "x");
                World world{testing_support::TestOptions()};
                int fired = 0;
                auto sequence = tweens::NewSequence(world);
                sequence->InsertCallback(0.5f, [&] { ++fired; });
                sequence->AppendInterval(tail);
                for (int i = 1; i < registrations; ++i) TweenEngine::Of(world).Add(sequence);
                EXPECT_EQ(TweenEngine::Of(world).activeCount(), 1u);
                EXPECT_EQ(FrameOfFirstCall(world, fired, pace.frameTime, 4 * pace.framesToHalfASecond),
                          pace.framesToHalfASecond);
                for (int i = 0; i < pace.framesToHalfASecond; ++i) world.StepFrame(pace.frameTime);
                EXPECT_EQ(fired, 1);
            }
        }
    }
}

// A tween handed to a sequence runs on the sequence's clock alone, whichever way round it was
// registered: made by a factory then appended, appended then registered by hand, appended to the
// same or to a second sequence again. It ends on the sequence's frame 0.5 s in.
TEST(TweenOwnershipTest, TweenInASequenceAdvancesOnlyWithIt) {
    enum class Extra { None, RegisterAfterAppend, AppendTwice, AppendToSecondSequence };
    for (const Extra extra : {Extra::None, Extra::RegisterAfterAppend, Extra::AppendTwice, Extra::AppendToSecondSequence}) {
        SCOPED_TRACE(testing::Message() << "case " << static_cast<int>(extra));
        World world{testing_support::TestOptions()};
        auto& engine = TweenEngine::Of(world);
        float value = 0;
        int completed = 0;
        auto tween = tweens::To(world, [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 0.5f);
        tween->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
        auto sequence = tweens::NewSequence(world);
        sequence->Append(tween);
        auto second = tweens::NewSequence(world);
        second->AppendInterval(0.25f);
        if (extra == Extra::RegisterAfterAppend) engine.Add(tween);
        if (extra == Extra::AppendTwice) sequence->Append(tween);
        if (extra == Extra::AppendToSecondSequence) second->Append(tween);
        EXPECT_FLOAT_EQ(sequence->length(), 0.5f);
        for (int frame = 1; frame <= 15; ++frame) world.StepFrame(1.0f / 60);
        EXPECT_NEAR(value, 0.5f, 1e-4f);
        for (int frame = 16; frame <= 29; ++frame) world.StepFrame(1.0f / 60);
        EXPECT_EQ(completed, 0);
        world.StepFrame(1.0f / 60);
        EXPECT_EQ(completed, 1);
        EXPECT_FLOAT_EQ(value, 1.0f);
        EXPECT_FALSE(sequence->active());
    }
}

// A sequence cannot be a step of itself, nor of a sequence inside it.
TEST(TweenOwnershipTest, SequenceIsNotAppendedIntoItself) {
    World world{testing_support::TestOptions()};
    auto outer = tweens::NewSequence(world);
    auto inner = tweens::NewSequence(world);
    inner->AppendInterval(0.25f);
    outer->Append(inner);
    outer->Append(outer);
    inner->Append(outer);
    EXPECT_FLOAT_EQ(outer->length(), 0.25f);
    EXPECT_FLOAT_EQ(inner->length(), 0.25f);
    int frames = 0;
    while (outer->active() && frames < 100) {
        world.StepFrame(1.0f / 64);
        ++frames;
    }
    EXPECT_EQ(frames, 16);
}

// Tweens outlive the engine that ran them (the world ends, a handle stays): handing one to a
// sequence afterwards touches nothing that is gone.
TEST(TweenOwnershipTest, TweenOutlivingItsEngineCanStillBeAppended) {
    TweenHandle kept;
    {
        World world{testing_support::TestOptions()};
        kept = tweens::To(world, [] { return 0.0f; }, [](const float&) {}, 1.0f, 1.0f);
    }
    World other{testing_support::TestOptions()};
    auto sequence = tweens::NewSequence(other);
    sequence->Append(kept);
    EXPECT_FLOAT_EQ(sequence->length(), 1.0f);
}

}  // namespace
