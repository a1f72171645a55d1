#include "engine/routine/Routine.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Exception(std::string("routine: ") + e.what());
    } catch (...) {
        Log::Exception("routine: unknown exception");
    }
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& nested) {
    // The child runs its first step now; it is kept alive by this promise until it ends.
    auto owner = std::make_unique<Routine>(std::move(nested));
    Handle h = owner->handle();
    if (h && !h.done()) h.resume();
    if (!h || h.done()) return ChildAwaiter{Handle{}};
    childRoutine = std::move(owner);
    return ChildAwaiter{h};
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    auto& p = parent.promise();
    p.kind = WaitKind::Child;
    p.child = child;
    return true;
}

}  // namespace engine
