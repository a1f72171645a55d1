/*
 * Plays a clip on the component's scene object: Play starts it, and each Update advances it, sends
 * the events it passes, then applies the pose, until the clip finishes.
 */
#include "engine/anim/Animation.h"

#include "engine/scene/World.h"

namespace engine {

void Animation::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("clip", &Animation::clip_).Add("playAutomatically", &Animation::playAutomatically);
}

void Animation::Play() {
    if (!clip_) return;
    playback_.Start(clip_, 0);
    playing_ = true;
    ++generation_;
}

void Animation::Stop() {
    playing_ = false;
    ++generation_;
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::Update() {
    if (!playing_) return;
    // An event's receiver may destroy this component or call Play or Stop, which both change the
    // generation; either ends the callbacks and skips the pose.
    const Ref<Animation> self(this);
    const std::uint64_t generation = generation_;
    playback_.Advance(time().deltaTime(), [&](const AnimationEvent& e) {
        ClipPlayback::SendEvent(sceneObject(), e.functionName);
        return self && generation_ == generation;
    });
    if (!self || !playing_ || generation_ != generation) return;
    playback_.ApplyPose(sceneObject());
    if (playback_.finished()) playing_ = false;
}

}  // namespace engine

SPLAT_COMPONENT(engine::Animation)
