#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"

namespace engine {

class SceneObject;

// One clip being played: its time, the events passed on the way, the joint pose.
// Time keeps counting past the end (normalised time 2.5 = two and a half plays); a looping
// clip wraps its pose, another holds its last pose.
class ClipPlayback {
public:
    // Return false from an event callback to stop delivering the rest of this advance (the
    // callback started something else).
    using EventSink = std::function<bool(const AnimationEvent&)>;

    void Start(std::shared_ptr<const AnimationClip> clip, float seconds);
    void Reset() { clip_.reset(), time_ = 0; }
    // Moves on by `dt` seconds (ignored when 0 or less). Every event whose time falls in
    // [before, after) goes to `sink`, in order, once per pass of the clip, including the
    // passes a loop wraps through.
    void Advance(float dt, const EventSink& sink);

    const AnimationClip* clip() const { return clip_.get(); }
    const std::shared_ptr<const AnimationClip>& clipPtr() const { return clip_; }
    float time() const { return time_; }
    float normalizedTime() const { return clip_ ? time_ / clip_->length : 0; }
    bool finished() const { return clip_ && !clip_->loop && time_ >= clip_->length; }

    // Puts the joints below `root` in the clip's pose at the current time.
    void ApplyPose(SceneObject& root) const;

    // Calls OnAnimationEvent(name) on every component of `object`; a handler that throws is
    // logged and the others still run.
    static void SendEvent(SceneObject& object, const std::string& name);

private:
    std::shared_ptr<const AnimationClip> clip_;
    float time_ = 0;
};

}  // namespace engine
