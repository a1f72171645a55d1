#pragma once
// Routines: C++20 coroutines started on a component. The first step runs inside the call that
// starts it; each `co_await` then waits for a number of seconds (scaled), the next frame, the
// end of the frame, a condition, a wait object, or another routine. A routine ends silently
// when its component is destroyed or its scene object deactivated, or when its handle stops it.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include "engine/core/LibraryGaps.h"  // the browser build's standard library
#endif
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

struct WaitSeconds {
    float seconds;
};
struct WaitFrame {};
struct WaitEndOfFrame {};
struct WaitWhile {
    std::function<bool()> condition;  // keeps waiting while it answers true
};
struct WaitUntil {
    std::function<bool()> condition;  // keeps waiting until it answers true
};
// A wait object asked once per frame.
class WaitCondition {
public:
    virtual ~WaitCondition() = default;
    virtual bool keepWaiting() const = 0;
};

enum class WaitKind { None, Seconds, Frame, EndOfFrame, Condition, Child };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    template <class A>
    struct Awaiter {
        A wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        bool armed = false;         // the scheduler has fixed when a timed wait ends
        float seconds = 0;
        double resumeAt = 0;
        std::uint64_t resumeFrame = 0;
        std::function<bool()> keepWaiting;
        std::shared_ptr<const WaitCondition> waitObject;
        Handle child;
        std::unique_ptr<Routine> childRoutine;  // the nested routine awaited now, owned here

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();

        Awaiter<WaitSeconds> await_transform(WaitSeconds w) { return {w}; }
        Awaiter<WaitFrame> await_transform(WaitFrame w) { return {w}; }
        Awaiter<WaitEndOfFrame> await_transform(WaitEndOfFrame w) { return {w}; }
        Awaiter<WaitWhile> await_transform(WaitWhile w) { return {std::move(w)}; }
        Awaiter<WaitUntil> await_transform(WaitUntil w) { return {std::move(w)}; }
        Awaiter<std::shared_ptr<const WaitCondition>> await_transform(std::shared_ptr<const WaitCondition> w) {
            return {std::move(w)};
        }
        template <class W>
            requires std::is_base_of_v<WaitCondition, W>
        Awaiter<std::shared_ptr<const WaitCondition>> await_transform(W w) {
            return {std::make_shared<const W>(std::move(w))};
        }
        ChildAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle handle() const { return handle_; }
    bool done() const { return !handle_ || handle_.done(); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What a started routine's handle shares with the scheduler.
struct RoutineState {
    bool stopped = false;
    bool finished = false;
};

// Stops one started routine. An empty handle (nothing started, or already finished at start)
// stops nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    void Stop() const {
        if (state_) state_->stopped = true;
    }
    bool running() const { return state_ && !state_->stopped && !state_->finished; }
    explicit operator bool() const { return state_ != nullptr; }

private:
    std::shared_ptr<RoutineState> state_;
};

template <class A>
void Routine::Awaiter<A>::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.armed = false;
    if constexpr (std::is_same_v<A, WaitSeconds>) {
        p.kind = WaitKind::Seconds;
        p.seconds = wait.seconds;
    } else if constexpr (std::is_same_v<A, WaitFrame>) {
        p.kind = WaitKind::Frame;
    } else if constexpr (std::is_same_v<A, WaitEndOfFrame>) {
        p.kind = WaitKind::EndOfFrame;
    } else if constexpr (std::is_same_v<A, WaitWhile>) {
        p.kind = WaitKind::Condition;
        p.keepWaiting = std::move(wait.condition);
    } else if constexpr (std::is_same_v<A, WaitUntil>) {
        p.kind = WaitKind::Condition;
        p.keepWaiting = [c = std::move(wait.condition)] { return !c(); };
    } else {
        p.kind = WaitKind::Condition;
        p.waitObject = std::move(wait);
        p.keepWaiting = [w = p.waitObject.get()] { return w->keepWaiting(); };
    }
}

}  // namespace engine
