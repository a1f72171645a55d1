#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSystem;

// Plays one clip at a time on its scene object: loop flag, position in seconds, volume, pitch,
// mute. Whether it plays and where it is are kept here, on the world's audio clock (real time,
// not scaled: a paused game still has its music), so they read the same on every device,
// including the silent one. Stopped or disabled, it is idle; a clip that does not loop stops at
// its end.
//
// Scene data: {"type": "AudioChannel", "clip": "sound/BGM_001", "loop": true, "volume": 0.8,
//              "pitch": 1, "mute": false}
class AudioChannel : public Component {
public:
    static void DeclareFields(FieldList<Component>& f);

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip);  // stops what plays
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // Seconds into the clip. Set while playing, the sound jumps there; a time beyond the clip
    // is taken as its end.
    float time() const;
    void SetTime(float seconds);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1; ends a fade
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);    // clamped to kMinPitch..kMaxPitch; also the speed
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Starts the clip from time() (none: nothing happens); playing already, it starts again
    // from there.
    void Play();
    void Stop();  // idle again, at time 0
    bool isPlaying() const { return playing_; }  // paused included
    // Paused, a playing channel is silent and stands still (its time and any fade), and still
    // counts as playing; a Play meanwhile is heard once it goes on. Unpaused, it is heard again
    // from where it stood.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // Which start of a sound this is: one more at each Play, so whoever started a sound can
    // tell whether the channel still plays it or has been given another since.
    std::uint64_t playCount() const { return playCount_; }

    // Moves the volume in a straight line to `target` over `seconds` of the audio clock,
    // starting with this frame's audio; then, if asked, stops the channel once that last step
    // has been heard. 0 seconds: at once.
    void FadeTo(float target, float seconds, bool stopWhenDone = false);
    bool isFading() const { return fadeLength_ > 0; }

    static constexpr float kMinPitch = 1.0f / 64;
    static constexpr float kMaxPitch = 4;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void ClearFade() { fadeLength_ = 0; }

    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;

    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0;  // in the clip's frames
    std::uint64_t playCount_ = 0;
    // A fade, in frames of the audio clock.
    float fadeFrom_ = 0, fadeTo_ = 0;
    std::int64_t fadeElapsed_ = 0, fadeLength_ = 0;
    bool fadeStops_ = false;
    bool stopAfterAudio_ = false;  // a fade that stops has ended in this frame

    // What the device has not heard of yet.
    bool restart_ = false;
    bool halt_ = false;
    bool voiceDirty_ = true;
    AudioSystem* system_ = nullptr;
    int slot_ = -1;           // index in the system's list
    unsigned voice_ = 0;      // the device's voice, once made
};

}  // namespace engine
