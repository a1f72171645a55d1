#pragma once
// Runs work on the shared worker pool with a cap on how many items are admitted at once, and
// carries callbacks back to the main thread through one locked queue drained once per frame.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "game/framework/ComponentSingleton.h"

namespace app_system {

class ThreadManager : public ComponentSingleton<ThreadManager> {
public:
    using Callback = std::function<void()>;

    ThreadManager();

    int MaxThreadCount() const { return maxThreadCount.load(); }
    void MaxThreadCount(int value);  // at least 1: a lower value is logged and taken as 1

    // Blocks the caller, polling every millisecond, until fewer than MaxThreadCount items are
    // admitted; then hands `threadFunc` to the pool. A failure it throws is dropped.
    void RunAsync(Callback threadFunc);
    // As RunAsync; once `threadFunc` returns normally, `onCompleteListener` is queued for the
    // main thread.
    void Run(Callback threadFunc, Callback onCompleteListener);
    // Any thread: `safeFunc` runs on the main thread in the next frame's update.
    void RunOnMainThread(Callback safeFunc);

    // Items admitted and not yet finished, over every instance.
    static int CurrentThreadCount() { return currentThreadCount.load(); }

    void Update() override;

private:
    // Shared with work items so a result queued after the manager is gone is simply dropped.
    struct MainThreadQueue {
        std::mutex mutex;
        std::vector<Callback> callbacks;
        void Push(Callback c);
    };

    std::atomic<int> maxThreadCount{8};
    static inline std::atomic<int> currentThreadCount{0};
    std::shared_ptr<MainThreadQueue> safeFuncQueue;
    std::vector<Callback> safeFuncWorks;  // main thread only
};

}  // namespace app_system
