/*
 * Checks that pool jobs run in parallel, that destroying a pool finishes its queue, that a
 * throwing job does not stop its worker, and that a pool of no threads is refused. Jobs report
 * through atomic counters, since they run on other threads than the test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/WorkerPool.h"

using engine::WorkerPool;

namespace {

TEST(WorkerPoolTest, JobsRunConcurrentlyOnEveryThread) {
    constexpr int kThreads = 4;
    WorkerPool pool(kThreads);
    // Every job waits until all of them have started: only possible when each has a thread.
    std::atomic<int> started{0}, done{0};
    // Bounded waits, so a broken pool fails instead of hanging.
    auto waitFor = [](const std::atomic<int>& count, int target) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (count.load() < target && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int i = 0; i < kThreads; ++i)
        pool.Submit([&] {
            started.fetch_add(1);
            waitFor(started, kThreads);
            // A job whose wait timed out adds 0, so the final count falls short and the test
            // fails.
            done.fetch_add(started.load() == kThreads ? 1 : 0);
        });
    waitFor(done, kThreads);
    EXPECT_EQ(done.load(), kThreads);
}

TEST(WorkerPoolTest, DestructionWaitsForEverySubmittedJob) {
    std::atomic<int> ran{0};
    {
        // The inner scope ends the pool before the counter is read, and the counter outlives the
        // jobs that refer to it.
        WorkerPool pool(2);
        for (int i = 0; i < 100; ++i) pool.Submit([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 100);
}

TEST(WorkerPoolTest, AThrowingJobIsLoggedAndTheWorkerGoesOn) {
    engine::LogCapture log;
    std::atomic<int> ran{0};
    {
        // With a single worker, the second job can run only if that thread survived the first
        // one's exception.
        WorkerPool pool(1);
        pool.Submit([] { throw std::runtime_error("boom"); });
        pool.Submit([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Worker job failed: boom"));
}

TEST(WorkerPoolTest, RejectsAnEmptyPool) { EXPECT_THROW(WorkerPool(0), std::invalid_argument); }

}  // namespace
