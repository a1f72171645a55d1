#pragma once
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class Time;

// Runs the routines of one world: once per frame after the updates, and once more at the end
// of the frame for routines waiting for it.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step now; an empty handle when the routine finished in it.
    RoutineHandle Start(Component& owner, Routine routine);
    void StopAll(Component& owner);  // as costly as the owner's own routines, not the world's
    void StopEverything();

    void RunFramePhase() { Run(false); }
    void RunEndOfFramePhase() { Run(true); }
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        Routine routine;
        const Component* owner;
        std::shared_ptr<LifeToken> ownerToken;
        std::shared_ptr<RoutineState> state;
    };
    void Run(bool endOfFrame);
    bool Advance(Routine::Handle h, bool endOfFrame);  // true when h has finished
    void Arm(Routine::Handle h);
    bool Ready(Routine::promise_type& p, bool endOfFrame) const;
    bool ShouldDrop(const Entry& e) const;
    void Resume(Routine::Handle h);

    const Time& time_;
    std::vector<Entry> entries_;
    bool running_ = false;
};

}  // namespace engine
