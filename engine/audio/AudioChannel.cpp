/*
 * Keeps what a sound channel should be doing and leaves the device to hear of it later: Play,
 * Stop, SetPaused and the setters change fields and raise restart_, halt_ or voiceDirty_, without
 * starting or stopping a voice themselves. Awake registers the channel with the world's
 * AudioSystem, and OnDestroy takes it out again.
 */
#include "engine/audio/AudioChannel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void AudioChannel::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("clip", &AudioChannel::clip_)
        .Add("loop", &AudioChannel::loop_)
        .Add("volume", &AudioChannel::volume_)
        .Add("pitch", &AudioChannel::pitch_)
        .Add("mute", &AudioChannel::mute_);
}

void AudioChannel::Awake() {
    // Scene data writes the fields directly; hold them to what a channel can play.
    SetVolume(volume_);
    SetPitch(pitch_);
    system_ = &AudioSystem::Of(world());
    system_->Add(*this);
}

void AudioChannel::OnDisable() { Stop(); }

void AudioChannel::OnDestroy() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

void AudioChannel::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    // Stopping comes before the swap because position_ counts frames of the old clip and must not
    // carry over to one of another length or sample rate.
    Stop();
    clip_ = std::move(clip);
}

void AudioChannel::SetLoop(bool loop) {
    loop_ = loop;
    voiceDirty_ = true;
}

float AudioChannel::time() const { return clip_ ? static_cast<float>(position_ / clip_->sampleRate) : 0.0f; }

void AudioChannel::SetTime(float seconds) {
    if (!clip_) return;
    const double frames = static_cast<double>(clip_->frames());
    // Half a second at 44100 Hz is frame 22050. Infinities and NaN are taken as the end of the
    // clip.
    const double at = std::isfinite(seconds) ? static_cast<double>(seconds) * clip_->sampleRate : frames;
    position_ = std::clamp(at, 0.0, frames);
    if (playing_) restart_ = true;
}

void AudioChannel::SetVolume(float volume) {
    volume_ = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN reads as 0
    ClearFade();
    voiceDirty_ = true;
}

void AudioChannel::SetPitch(float pitch) {
    // NaN fails the comparison and becomes kMinPitch, as do 0 and negative values.
    pitch_ = pitch > kMinPitch ? std::min(pitch, kMaxPitch) : kMinPitch;
    voiceDirty_ = true;
}

void AudioChannel::SetMute(bool mute) {
    mute_ = mute;
    voiceDirty_ = true;
}

void AudioChannel::Play() {
    if (!clip_) return;
    playing_ = true;
    ++playCount_;
    restart_ = true;
    // Drops the halt of a Stop made just before, so Stop then Play leaves only the restart
    // pending.
    halt_ = false;
}

void AudioChannel::Stop() {
    if (playing_ || restart_) halt_ = true;
    playing_ = false;
    restart_ = false;
    position_ = 0;
    ClearFade();
}

void AudioChannel::SetPaused(bool paused) {
    // Without this check, unpausing a channel that is not paused would restart the sound it is
    // playing.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        if (playing_) halt_ = true;
        restart_ = false;
    } else {
        restart_ = playing_;
        halt_ = false;
    }
}

void AudioChannel::FadeTo(float target, float seconds, bool stopWhenDone) {
    const float to = target > 0 ? std::min(target, 1.0f) : 0.0f;
    const int rate = system_ ? system_->device().sampleRate() : AudioDevice::kDefaultSampleRate;
    // At 48000 Hz, 0.5 s is 24000 frames. A duration that is negative, not finite or under half a
    // frame takes the immediate path below.
    const double frames = std::isfinite(seconds) ? std::round(static_cast<double>(seconds) * rate) : 0.0;
    if (frames < 1) {
        SetVolume(to);
        if (stopWhenDone) Stop();
        return;
    }
    fadeFrom_ = volume_;
    fadeTo_ = to;
    fadeElapsed_ = 0;
    fadeLength_ = static_cast<std::int64_t>(frames);
    fadeStops_ = stopWhenDone;
}

}  // namespace engine

SPLAT_COMPONENT(engine::AudioChannel)
