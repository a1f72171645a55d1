/*
 * Keeps a tween's clock and turns elapsed time into calls of Begin, Apply and the callbacks.
 * Advance adds a frame's time and GotoElapsed does the work, so the engine and a sequence share
 * one path. Completed and killed are separate states: GotoElapsed only completes a tween, while
 * Advance or Kill ends it.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {
// Frame times add up in floats; a hair of tolerance lets 45 frames of 1/60 s reach 0.75 s.
constexpr float kTimeEpsilon = 1e-5f;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = seconds < 0 ? 0 : seconds;
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Zero loops would leave nothing to play, so it counts as one; any negative count is endless.
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
    realTime_ = realTime;
    return *this;
}
Tween& Tween::SetLink(const Object& target) {
    link_ = target.lifeToken();
    return *this;
}
Tween& Tween::OnStart(std::function<void()> f) {
    onStart_ = std::move(f);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> f) {
    onUpdate_ = std::move(f);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
    onComplete_ = std::move(f);
    return *this;
}

float Tween::fullDuration() const {
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return delay_ + duration_ * static_cast<float>(loops_);
}

void Tween::GotoElapsed(float elapsed) {
    if (killed_ || completed_) return;
    elapsed_ = elapsed;
    if (elapsed_ + kTimeEpsilon < delay_) return;
    // Keep this tween alive through its own callbacks, which may drop the last handle.
    const auto self = shared_from_this();
    if (!started_) {
        started_ = true;
        Begin();
        if (onStart_) onStart_();
        // The start callback may have killed the tween, and then no value is applied.
        if (killed_) return;
    }
    // The tolerance can let a tween start a hair before its delay is over, which would make this
    // negative.
    const float local = std::max(0.0f, elapsed_ - delay_);
    const bool done = loops_ >= 0 && elapsed_ + kTimeEpsilon >= fullDuration();
    int loop = 0;
    float t = 1;
    if (done) {
        // The last loop at t = 1, whatever the frame's overshoot, so the end value is exact.
        loop = loops_ - 1;
    } else if (duration_ > 0) {
        // With delay 0.5 and duration 2, elapsed 5.5 gives local 5, loop 2 and t 0.5.
        loop = static_cast<int>(std::floor(local / duration_));
        t = (local - static_cast<float>(loop) * duration_) / duration_;
    }
    // Odd loops run backwards, so a yoyo of two loops finishes at t = 0, back on its start.
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    timeFraction_ = t;
    Apply(Evaluate(ease_, t), loopType_ == LoopType::Incremental ? loop : 0);
    if (onUpdate_) onUpdate_();
    if (done && !killed_) {
        // Set before the callback, so that a Kill(true) from inside it does not complete the tween
        // twice.
        completed_ = true;
        if (onComplete_) onComplete_();
    }
}

bool Tween::Advance(float dt) {
    if (killed_) return false;
    if (!paused_) GotoElapsed(elapsed_ + dt);
    if (completed_) killed_ = true;
    return !killed_;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !completed_) {
        if (loops_ < 0) {
            // An endless tween completes at the end of its current loop's values.
            const auto self = shared_from_this();
            if (!started_) {
                started_ = true;
                Begin();
            }
            timeFraction_ = 1;
            Apply(Evaluate(ease_, 1), 0);
            completed_ = true;
            if (onComplete_) onComplete_();
        } else {
            // Goes through the normal path, so a tween not yet started still begins and calls its
            // start callback.
            GotoElapsed(fullDuration());
        }
    }
    killed_ = true;
}

}  // namespace engine
