#pragma once
#include <cstdint>
#include <memory>

#include "engine/anim/ClipPlayback.h"
#include "engine/scene/Component.h"

namespace engine {

// The simple clip player: one clip, played from its start when the object becomes active
// (with playAutomatically) or on Play. A clip that does not loop stops at its end. Events and
// joint keys work as on the Animator.
//
// Data: {"type": "Animation", "clip": "animations/effects/GetItemText"}.
class Animation : public Component {
public:
    bool playAutomatically = true;

    static void DeclareFields(FieldList<Component>& f);

    const AnimationClip* clip() const { return clip_.get(); }
    void SetClip(std::shared_ptr<const AnimationClip> clip) { clip_ = std::move(clip); }
    void Play();  // from the start; does nothing without a clip
    void Stop();
    bool isPlaying() const { return playing_; }
    float clipTime() const { return playback_.time(); }  // seconds since Play

    void OnEnable() override;
    void Update() override;

private:
    std::shared_ptr<const AnimationClip> clip_;
    ClipPlayback playback_;
    bool playing_ = false;
    std::uint64_t generation_ = 0;  // bumped by Play and Stop, so an event handler's restart wins
};

}  // namespace engine
