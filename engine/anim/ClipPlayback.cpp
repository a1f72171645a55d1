#include "engine/anim/ClipPlayback.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// A clip far shorter than a frame would otherwise fire its events thousands of times.
constexpr int kMaxPassesPerAdvance = 64;
}

void ClipPlayback::Start(std::shared_ptr<const AnimationClip> clip, float seconds) {
    clip_ = std::move(clip);
    time_ = std::max(seconds, 0.0f);
}

void ClipPlayback::Advance(float dt, const EventSink& sink) {
    if (!clip_ || dt <= 0) return;
    const float from = time_;
    const float to = time_ + dt;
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
        Vec3 p = joint->localPosition();
        Quat q = joint->localRotation();
        clip_->Sample(track, t, p, q);
        if (!track.positions.empty()) joint->SetLocalPosition(p);
        if (!track.rotations.empty()) joint->SetLocalRotation(q);
    }
}

void ClipPlayback::SendEvent(SceneObject& object, const std::string& name) {
    for (Component* c : object.GetComponents<Component>()) {
        if (!c->alive()) continue;
        try {
            c->OnAnimationEvent(name);
        } catch (const std::exception& e) {
            Log::Error("animation event '" + name + "' on '" + object.name() + "' failed: " + e.what());
        }
    }
}

}  // namespace engine
