/*
 * Exercises the two sides of ThreadManager: background work limited by a number of slots, and
 * callbacks queued for the main thread. Work items run on other threads and report through
 * variables that the tests read after polling with WaitFor, while queued callbacks run when a test
 * steps the world by a frame. The count of running items is read through a static call, not
 * through one manager, so each test waits for it to return to zero before it ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "game/framework/ThreadManager.h"
#include "support/TestWorld.h"

using app_system::ThreadManager;
using namespace std::chrono_literals;

namespace {

// Polls until `done` holds, at most 20 s, so a broken manager fails instead of hanging.
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class ThreadManagerTest : public ::testing::Test {
protected:
    // The wait happens while world and manager still exist, because gtest calls TearDown before
    // the fixture's members are destroyed. It also keeps a leftover item from showing up in the
    // next test's count.
    void TearDown() override { EXPECT_TRUE(WaitFor([] { return ThreadManager::CurrentThreadCount() == 0; })); }
    // Has to be declared before manager, whose initialiser creates its object in this world.
    engine::World world{testing_support::TestOptions()};
    ThreadManager& manager = world.CreateObject("Threads").AddComponent<ThreadManager>();
};

TEST_F(ThreadManagerTest, ACallerWaitsWhileEverySlotIsBusy) {
    manager.MaxThreadCount(2);
    std::atomic<bool> aStarted{false}, bStarted{false}, releaseA{false}, releaseB{false};
    std::atomic<bool> cRan{false}, cReturned{false};
    // The items hold their slots through WaitFor rather than a bare loop, so they give up after 20
    // s even if the release does not come.
    manager.RunAsync([&] { aStarted = true; WaitFor([&] { return releaseA.load(); }); });
    manager.RunAsync([&] { bStarted = true; WaitFor([&] { return releaseB.load(); }); });
    ASSERT_TRUE(WaitFor([&] { return aStarted.load() && bStarted.load(); }));
    EXPECT_EQ(ThreadManager::CurrentThreadCount(), 2);

    // RunAsync blocks its caller while the slots are full, so the third call gets a thread of its
    // own. Made directly here, it would hold up the test before releaseA could be set.
    std::thread caller([&] {
        manager.RunAsync([&] { cRan = true; });
        cReturned = true;
    });
    // However long we look, the third item cannot get in while both slots are held.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(cReturned.load());
    EXPECT_FALSE(cRan.load());

    releaseA = true;
    EXPECT_TRUE(WaitFor([&] { return cReturned.load() && cRan.load(); }));
    // C finishes; B still holds its slot.
    EXPECT_TRUE(WaitFor([] { return ThreadManager::CurrentThreadCount() == 1; }));
    releaseB = true;
    caller.join();
    // B reads releaseB until it returns: it must be done before this test's locals go.
    EXPECT_TRUE(WaitFor([] { return ThreadManager::CurrentThreadCount() == 0; }));
}

TEST_F(ThreadManagerTest, RunningItemsNeverExceedTheCap) {
    manager.MaxThreadCount(3);
    std::atomic<int> running{0}, most{0}, finished{0};
    for (int i = 0; i < 24; ++i)
        manager.RunAsync([&] {
            const int now = running.fetch_add(1) + 1;
            int seen = most.load();
            // Raises the recorded peak without a lock. A failed exchange reloads seen: with now =
            // 3 and seen = 1, if another item has just stored 2 the loop tries again against 2,
            // and if it has stored 3 the loop ends.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(2ms);
            running.fetch_sub(1);
            // Counted last, so a total of 24 means that each item has already finished with the
            // other two counters.
            finished.fetch_add(1);
        });
    ASSERT_TRUE(WaitFor([&] { return finished.load() == 24; }));
    EXPECT_LE(most.load(), 3);
    EXPECT_GE(most.load(), 1);
}

TEST_F(ThreadManagerTest, CompletionRunsOnTheMainThreadInTheNextFrame) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workerThread, completionThread;
    std::atomic<bool> workDone{false};
    bool completed = false;
    manager.Run([&] { workerThread = std::this_thread::get_id(); workDone = true; },
                [&] { completionThread = std::this_thread::get_id(); completed = true; });
    // The completion has to be queued before the slot is freed; otherwise a count of zero would
    // not guarantee that the next step runs it.
    ASSERT_TRUE(WaitFor([] { return ThreadManager::CurrentThreadCount() == 0; }));
    EXPECT_TRUE(workDone.load());
    EXPECT_FALSE(completed);  // queued, not yet run
    testing_support::Step(world);
    EXPECT_TRUE(completed);
    EXPECT_EQ(completionThread, mainThread);
    EXPECT_NE(workerThread, mainThread);
}

TEST_F(ThreadManagerTest, AFailingItemFreesItsSlotAndQueuesNoCompletion) {
    manager.MaxThreadCount(1);
    engine::LogCapture log;
    bool completed = false;
    manager.Run([] { throw std::runtime_error("work failed"); }, [&] { completed = true; });
    // With a cap of one, this only gets in once the failed item has given its slot back.
    std::atomic<bool> nextRan{false};
    manager.RunAsync([&] { nextRan = true; });
    ASSERT_TRUE(WaitFor([&] { return nextRan.load() && ThreadManager::CurrentThreadCount() == 0; }));
    // Two frames give a wrongly queued completion the chance to run before its absence is checked.
    testing_support::Step(world, 2);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(log.entries().empty());  // dropped silently
}

TEST_F(ThreadManagerTest, CallbacksFromSeveralThreadsRunInTheNextFrameInQueueOrder) {
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::pair<int, int>> calls;  // touched only by callbacks, on the main thread
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop variable changes while earlier
    // threads are still running.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) manager.RunOnMainThread([&calls, t, i] { calls.emplace_back(t, i); });
        });
    for (auto& th : threads) th.join();
    EXPECT_TRUE(calls.empty());
    testing_support::Step(world);
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    // The threads may interleave in any way, but the numbers from one thread must rise from 0 to
    // 49 without a gap: next[t] holds the value expected from it and moves on by one per call.
    for (const auto& [t, i] : calls) EXPECT_EQ(i, next[t]++) << "thread " << t;

    // Queued while the batch runs: waits for the following frame.
    int late = 0;
    manager.RunOnMainThread([&] { manager.RunOnMainThread([&] { ++late; }); });
    testing_support::Step(world);
    EXPECT_EQ(late, 0);
    testing_support::Step(world);
    EXPECT_EQ(late, 1);
    testing_support::Step(world);  // nothing queued: nothing runs again
    EXPECT_EQ(late, 1);
}

TEST_F(ThreadManagerTest, AFailingCallbackEndsTheBatchAndIsLogged) {
    engine::LogCapture log;
    std::vector<char> ran;
    manager.RunOnMainThread([&] { ran.push_back('a'); });
    manager.RunOnMainThread([] { throw std::runtime_error("callback failed"); });
    manager.RunOnMainThread([&] { ran.push_back('c'); });
    // The exception does not leave Step. It ends up in the log at the Exception level, and the
    // manager still accepts and runs callbacks queued afterwards.
    testing_support::Step(world);
    EXPECT_EQ(ran, std::vector<char>{'a'});
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "callback failed"));
    manager.RunOnMainThread([&] { ran.push_back('d'); });
    testing_support::Step(world);
    EXPECT_EQ(ran, (std::vector<char>{'a', 'd'}));  // 'c' was discarded with the old batch
}

TEST_F(ThreadManagerTest, ACapBelowOneIsLoggedAndTakenAsOne) {
    engine::LogCapture log;
    // The setter does not throw: 0 is reported, and the getter then gives 1, the smallest cap with
    // which an item can run.
    manager.MaxThreadCount(0);
    EXPECT_EQ(manager.MaxThreadCount(), 1);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "MaxThreadCount must be at least 1, got 0"));
}

}  // namespace
