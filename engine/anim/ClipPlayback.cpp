#include "engine/anim/ClipPlayback.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIGroup.h"

namespace engine {

namespace {
// A clip far shorter than a frame would otherwise fire its events thousands of times.
constexpr int kMaxPassesPerAdvance = 64;
constexpr float kEndTolerance = 1e-5f;
}  // namespace

void ClipPlayback::Start(std::shared_ptr<const AnimationClip> clip, float seconds) {
    clip_ = std::move(clip);
    time_ = std::max(seconds, 0.0f);
}

void ClipPlayback::Advance(float dt, const EventSink& sink) {
    if (!clip_ || dt <= 0) return;
    const float from = time_;
    float to = time_ + dt;
    // Frame times add up in floats: ten frames of 0.02 s fall a hair short of 0.2 s. A clip
    // that plays once reaches its end (and its last pose) on the frame that should reach it.
    if (!clip_->loop && to < clip_->length && clip_->length - to <= kEndTolerance) to = clip_->length;
    time_ = to;
    if (clip_->events.empty() || !sink) return;
    const float len = clip_->length;
    if (!clip_->loop) {
        for (const auto& e : clip_->events)
            if (e.time >= from && e.time < to)
                if (!sink(e)) return;
        return;
    }
    const double first = std::floor(static_cast<double>(from) / len);
    const double last = std::floor(static_cast<double>(to) / len);
    int passes = 0;
    for (double k = first; k <= last && passes < kMaxPassesPerAdvance; k += 1, ++passes)
        for (const auto& e : clip_->events) {
            const double at = k * len + e.time;
            if (at >= from && at < to)
                if (!sink(e)) return;
        }
}

void ClipPlayback::ApplyPose(SceneObject& root) const {
    if (!clip_ || clip_->joints.empty()) return;
    const float t = clip_->loop ? std::fmod(time_, clip_->length) : std::min(time_, clip_->length);
    for (const auto& [path, track] : clip_->joints) {
        Transform* joint = path.empty() ? &root.transform() : root.transform().Find(path);
        if (!joint) continue;  // a model without that part: nothing to move
        SceneObject& part = joint->sceneObject();
        // Only what the clip keys is read and written: the rest of the part stays the game's.
        UIGroup* const group = track.alphas.empty() ? nullptr : part.GetComponent<UIGroup>();
        UIGraphic* const graphic = track.colors.empty() ? nullptr : part.GetComponent<UIGraphic>();
        JointPose pose;
        pose.position = joint->localPosition();
        pose.rotation = joint->localRotation();
        pose.scale = joint->localScale();
        if (group) pose.alpha = group->alpha;
        if (graphic) pose.color = graphic->color;
        clip_->Sample(track, t, pose);
        if (!track.positions.empty()) joint->SetLocalPosition(pose.position);
        if (!track.rotations.empty()) joint->SetLocalRotation(pose.rotation);
        if (!track.scales.empty()) joint->SetLocalScale(pose.scale);
        if (group) group->alpha = pose.alpha;
        if (graphic) graphic->color = pose.color;
    }
}

void ClipPlayback::SendEvent(SceneObject& object, const std::string& name) {
    for (Component* c : ComponentSnapshot(object)) {
        if (!c->alive()) continue;
        try {
            c->OnAnimationEvent(name);
        } catch (const std::exception& e) {
            Log::Error("animation event '" + name + "' on '" + object.name() + "' failed: " + e.what());
        }
    }
}

}  // namespace engine
