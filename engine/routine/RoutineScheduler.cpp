/*
 * Steps the coroutines of components, keeping unfinished ones in one list. Start runs the first
 * step at once and stores what is left; every later Run pass walks the list, and Advance resumes a
 * routine whose wait is over, then arms its next wait. Stopping during a pass only sets a flag in
 * the shared RoutineState, and the entries are removed when the pass ends, so a routine can stop
 * itself or others while it runs.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { entries_.clear(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.handle();
    if (!h) return {};
    auto state = std::make_shared<RoutineState>();
    Resume(h);
    if (h.done() || state->stopped) {
        state->finished = true;
        return {};
    }
    Arm(h);
    entries_.push_back({std::move(routine), &owner, owner.lifeToken(), state});
    // Ended routines are pruned here, so an owner that keeps starting short ones does not gather
    // stale states.
    std::erase_if(owner.routines_, [](const std::shared_ptr<RoutineState>& s) { return s->stopped || s->finished; });
    owner.routines_.push_back(state);
    return RoutineHandle(state);
}

void RoutineScheduler::StopAll(Component& owner) {
    for (const auto& s : owner.routines_) s->stopped = true;
    owner.routines_.clear();
}

void RoutineScheduler::StopEverything() {
    for (auto& e : entries_) e.state->stopped = true;
    // During a pass the caller may be one of these coroutines, and clearing would destroy its
    // frame while it runs; Run removes the flagged entries afterwards.
    if (!running_) entries_.clear();
}

void RoutineScheduler::Resume(Routine::Handle h) {
    h.promise().kind = WaitKind::None;
    h.resume();  // exceptions end in promise_type::unhandled_exception
}

void RoutineScheduler::Arm(Routine::Handle h) {
    // Only the innermost waiting routine has a wait of its own.
    while (h && h.promise().kind == WaitKind::Child) h = h.promise().child;
    if (!h) return;
    auto& p = h.promise();
    if (p.armed) return;
    p.armed = true;
    // A 0.5 s wait armed at 2.0 s is due at 2.5 s; a frame wait armed in frame 10 is due in frame
    // 11.
    if (p.kind == WaitKind::Seconds) p.resumeAt = time_.timeAsDouble() + p.seconds;
    else if (p.kind == WaitKind::Frame) p.resumeFrame = time_.frameCount() + 1;
}

bool RoutineScheduler::Ready(Routine::promise_type& p, bool endOfFrame) const {
    switch (p.kind) {
        case WaitKind::None: return true;
        // Frame times add up with rounding: 25 frames of 0.02 s must reach 0.5 s.
        case WaitKind::Seconds: return !endOfFrame && time_.timeAsDouble() >= p.resumeAt - 1e-6;
        case WaitKind::Frame: return !endOfFrame && time_.frameCount() >= p.resumeFrame;
        case WaitKind::EndOfFrame: return endOfFrame;
        case WaitKind::Condition: return !endOfFrame && !p.keepWaiting();
        case WaitKind::Child: return false;
    }
    return false;
}

bool RoutineScheduler::Advance(Routine::Handle h, bool endOfFrame) {
    auto& p = h.promise();
    if (p.kind == WaitKind::Child) {
        if (!Advance(p.child, endOfFrame)) return false;
        // The nested routine ended: the parent goes on in the same pass.
        p.child = {};
        p.childRoutine.reset();
    } else if (!Ready(p, endOfFrame)) {
        return false;
    }
    Resume(h);
    if (h.done()) return true;
    Arm(h);
    return false;
}

bool RoutineScheduler::ShouldDrop(const Entry& e) const {
    // The token is tested before owner is dereferenced, because the component may already be gone.
    // A deactivated object ends its routines for good instead of pausing them.
    return e.state->stopped || e.state->finished || !e.ownerToken->alive ||
           !e.owner->sceneObject().activeInHierarchy();
}

void RoutineScheduler::Run(bool endOfFrame) {
    running_ = true;
    // Routines started during the pass have had their first step; they wait for the next one.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (ShouldDrop(e)) {
            e.state->stopped = true;
            continue;
        }
        // The handle is taken before Advance and the entry is looked up by index again after it: a
        // routine may start another, and that push_back can move the entries and leave e dangling.
        const Routine::Handle h = e.routine.handle();
        if (Advance(h, endOfFrame)) entries_[i].state->finished = true;
    }
    running_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.state->stopped || e.state->finished; });
}

}  // namespace engine

