#include "game/framework/ThreadManager.h"

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/WorkerPool.h"

namespace app_system {

ThreadManager::ThreadManager() : safeFuncQueue(std::make_shared<MainThreadQueue>()) {}

void ThreadManager::MaxThreadCount(int value) {
    if (value < 1) {
        // A cap below one would block every caller of RunAsync for ever.
        engine::Log::Error("ThreadManager.MaxThreadCount must be at least 1, got " + std::to_string(value) +
                           "; using 1");
        value = 1;
    }
    maxThreadCount.store(value);
}

void ThreadManager::RunAsync(Callback threadFunc) {
    // Admission: the test against the cap and the raise are one compare-and-swap.
    int current = currentThreadCount.load();
    for (;;) {
        if (current >= maxThreadCount.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            current = currentThreadCount.load();
            continue;
        }
        if (currentThreadCount.compare_exchange_weak(current, current + 1)) break;
    }
    engine::WorkerPool::Shared().Submit([func = std::move(threadFunc)] {
        try {
            if (func) func();
        } catch (...) {
            // Dropped on purpose: a failing item only gives its slot back.
        }
        currentThreadCount.fetch_sub(1);
    });
}

void ThreadManager::Run(Callback threadFunc, Callback onCompleteListener) {
    RunAsync([queue = safeFuncQueue, func = std::move(threadFunc), done = std::move(onCompleteListener)] {
        if (func) func();
        queue->Push([done] {
            if (done) done();
        });
    });
}

void ThreadManager::RunOnMainThread(Callback safeFunc) { safeFuncQueue->Push(std::move(safeFunc)); }

void ThreadManager::MainThreadQueue::Push(Callback c) {
    std::lock_guard lock(mutex);
    callbacks.push_back(std::move(c));
}

void ThreadManager::Update() {
    {
        std::lock_guard lock(safeFuncQueue->mutex);
        if (safeFuncQueue->callbacks.empty()) return;
        safeFuncWorks.clear();
        safeFuncWorks.swap(safeFuncQueue->callbacks);
    }
    // Outside the lock. A callback that throws ends this frame's batch; the world logs it as a
    // failure of this update, and the rest of the batch is dropped with the next swap.
    for (const auto& work : safeFuncWorks)
        if (work) work();
}

}  // namespace app_system

SPLAT_COMPONENT(app_system::ThreadManager)
