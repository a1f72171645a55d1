/*
 * Runs submitted jobs on threads that share one queue, one mutex and one condition variable.
 * Submit queues a job and wakes one worker, which takes the front job and runs it with the lock
 * released. Shutdown raises a flag that workers obey only once the queue is empty.
 */
#include "engine/platform/WorkerPool.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace engine {

WorkerPool::WorkerPool(int threadCount) {
    if (threadCount < 1) throw std::invalid_argument("WorkerPool needs at least one thread, got " + std::to_string(threadCount));
    threads_.reserve(static_cast<std::size_t>(threadCount));
    for (int i = 0; i < threadCount; ++i) threads_.emplace_back([this] { RunWorker(); });
}

WorkerPool::~WorkerPool() {
    {
        // Set under the mutex, or a worker between testing its condition and falling asleep could
        // miss the wake-up and block the join.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 4, 16));
    return pool;
}

void WorkerPool::Submit(Job job) {
    if (!job) return;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::RunWorker() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and every submitted job has been taken
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // An exception leaving a thread's function would end the whole process.
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error(std::string("Worker job failed: ") + e.what());
        } catch (...) {
            Log::Error("Worker job failed with a non-standard exception");
        }
    }
}

}  // namespace engine
