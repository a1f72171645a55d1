// The browser build's worker pool: jobs run at once, on the page's one thread, when submitted.
// The game's jobs are few and short, and threads in a page need the site served cross-origin
// isolated and a wasm build with shared memory, for no gain a player would see.
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/WorkerPool.h"

namespace engine {

WorkerPool::WorkerPool(int threadCount) {
    if (threadCount < 1) throw std::invalid_argument("WorkerPool needs at least one thread, got " + std::to_string(threadCount));
}

WorkerPool::~WorkerPool() = default;

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(1);
    return pool;
}

void WorkerPool::Submit(Job job) {
    if (!job) return;
    try {
        job();
    } catch (const std::exception& e) {
        Log::Error(std::string("Worker job failed: ") + e.what());
    } catch (...) {
        Log::Error("Worker job failed with a non-standard exception");
    }
}

}  // namespace engine
