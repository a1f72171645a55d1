#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/WorkerPool.h"

using engine::WorkerPool;

namespace {

TEST(WorkerPoolTest, JobsRunConcurrentlyOnEveryThread) {
    constexpr int kThreads = 4;
    WorkerPool pool(kThreads);
    // Every job waits until all of them have started: only possible when each has a thread.
    std::latch allStarted(kThreads);
    std::atomic<int> done{0};
    for (int i = 0; i < kThreads; ++i)
        pool.Submit([&] {
            allStarted.count_down();
            allStarted.wait();
            done.fetch_add(1);
        });
    // Bounded wait, so a broken pool fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (done.load() < kThreads && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(done.load(), kThreads);
}

TEST(WorkerPoolTest, DestructionWaitsForEverySubmittedJob) {
    std::atomic<int> ran{0};
    {
        WorkerPool pool(2);
        for (int i = 0; i < 100; ++i) pool.Submit([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 100);
}

TEST(WorkerPoolTest, AThrowingJobIsLoggedAndTheWorkerGoesOn) {
    engine::LogCapture log;
    std::atomic<int> ran{0};
    {
        WorkerPool pool(1);
        pool.Submit([] { throw std::runtime_error("boom"); });
        pool.Submit([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Worker job failed: boom"));
}

TEST(WorkerPoolTest, RejectsAnEmptyPool) { EXPECT_THROW(WorkerPool(0), std::invalid_argument); }

}  // namespace
