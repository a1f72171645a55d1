#pragma once
#include <functional>
#include <memory>

#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Sequence;
class TweenEngine;

// One animated change over time, run by the TweenEngine after the frame's routines. A tween
// waits its delay, calls its start callback, applies the eased fraction (kDefaultEase unless
// given another) every frame for its duration (times its loops), then calls its complete
// callback and ends. It may be linked to an engine object: it is killed (without completing)
// once that object is destroyed.
//
// A tween has one owner that advances it: the tween engine, or the one sequence it was put in.
// Registering it again, with the same or another engine, is ignored, and so is registering a
// tween that a sequence runs; see Sequence for handing a tween to a sequence.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    enum class LoopType { Restart, Yoyo, Incremental };

    explicit Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
    Tween& SetRealTime(bool realTime);                              // ignore the time scale
    Tween& SetLink(const Object& target);
    Tween& OnStart(std::function<void()> f);
    Tween& OnUpdate(std::function<void()> f);
    Tween& OnComplete(std::function<void()> f);

    // Ends the tween; with `complete` it first jumps to its end and calls its complete callback.
    void Kill(bool complete = false);
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    bool active() const { return !killed_; }
    bool started() const { return started_; }
    bool completed() const { return completed_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    bool realTime() const { return realTime_; }
    // Delay plus every loop; infinite for endless loops.
    float fullDuration() const;
    const std::shared_ptr<LifeToken>& link() const { return link_; }
    // Linked to an object that has been destroyed: the tween is to be killed, uncompleted.
    bool linkGone() const { return link_ && !link_->alive; }

    // Advances by `dt` seconds; false once the tween has ended.
    bool Advance(float dt);
    // Moves to `elapsed` seconds since the tween began (its delay included). Used by sequences.
    void GotoElapsed(float elapsed);

protected:
    // Applies the eased fraction of one loop (0..1). `loop` counts completed loops.
    virtual void Apply(float eased, int loop) = 0;
    // Called once before the first Apply, so tweens can read their start values then.
    virtual void Begin() {}
    void SetDuration(float seconds) { duration_ = seconds < 0 ? 0 : seconds; }
    // The plain time fraction of the loop (0..1, turned for a yoyo's way back) that Apply's eased
    // fraction was made from, for tweens whose motion is partly not eased.
    float timeFraction() const { return timeFraction_; }

private:
    friend class TweenEngine;
    friend class Sequence;
    void Finish();
    float duration_;
    float delay_ = 0;
    float elapsed_ = 0;
    float timeFraction_ = 0;
    Ease ease_ = kDefaultEase;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool realTime_ = false;
    bool paused_ = false;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    std::shared_ptr<LifeToken> link_;
    TweenEngine* ownerEngine_ = nullptr;      // the engine whose list holds it
    const Sequence* ownerSequence_ = nullptr;  // or the sequence that runs it
    std::function<void()> onStart_, onUpdate_, onComplete_;
};

using TweenHandle = std::shared_ptr<Tween>;

}  // namespace engine
