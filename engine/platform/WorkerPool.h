#pragma once
// A fixed set of worker threads taking jobs from one queue, first in first out. A job that
// throws is logged and the worker goes on. Destruction waits for every job already submitted.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    using Job = std::function<void()>;

    explicit WorkerPool(int threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process-wide pool, started on first use with at least four threads so that a few
    // long jobs do not starve the rest.
    static WorkerPool& Shared();

    void Submit(Job job);
    int threadCount() const { return static_cast<int>(threads_.size()); }

private:
    void RunWorker();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
