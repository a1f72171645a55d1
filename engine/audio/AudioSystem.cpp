#include "engine/audio/AudioSystem.h"

#include <cmath>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem& AudioSystem::Of(World& world) {
    if (auto* s = world.GetSystem<AudioSystem>()) return *s;
    return world.AddSystem<AudioSystem>(world);
}

AudioSystem::AudioSystem(World& world) : world_(world), device_(AudioDevice::OpenSilent()) {}

AudioSystem::~AudioSystem() {
    ForgetDeviceObjects();
    for (AudioChannel* c : channels_) c->system_ = nullptr;
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    ForgetDeviceObjects();
    device_ = std::move(device);
    carry_ = 0;
}

void AudioSystem::ForgetDeviceObjects() {
    for (AudioChannel* c : channels_) {
        device_->DeleteVoice(c->voice_);
        c->voice_ = 0;
        c->voiceDirty_ = true;
        c->restart_ = c->playing_;
        c->halt_ = false;
    }
    for (auto& [clip, entry] : buffers_) device_->DeleteBuffer(entry.buffer);
    buffers_.clear();
    for (const AudioDevice::Buffer b : retired_) device_->DeleteBuffer(b);
    retired_.clear();
}

void AudioSystem::Add(AudioChannel& channel) {
    channel.slot_ = static_cast<int>(channels_.size());
    channels_.push_back(&channel);
}

void AudioSystem::Remove(AudioChannel& channel) {
    if (channel.slot_ < 0) return;
    device_->DeleteVoice(channel.voice_);
    channel.voice_ = 0;
    AudioChannel* last = channels_.back();
    channels_[static_cast<std::size_t>(channel.slot_)] = last;
    last->slot_ = channel.slot_;
    channels_.pop_back();
    channel.slot_ = -1;
}

AudioDevice::Buffer AudioSystem::BufferOf(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // A clip that is gone left its address to this one. Its buffer may still hang on a
        // voice that is halted later in this frame: it is freed with the sweep.
        retired_.push_back(it->second.buffer);
        buffers_.erase(it);
    }
    const AudioDevice::Buffer b = device_->NewBuffer(*clip);
    buffers_.emplace(clip.get(), BufferEntry{clip, b});
    sweepDue_ = true;
    return b;
}

void AudioSystem::Sync(AudioChannel& c) {
    if (!device_->mixes()) {
        c.restart_ = c.halt_ = c.voiceDirty_ = false;
        return;
    }
    if (c.paused_) {
        // Silent where it stands: what it was asked to start meanwhile starts when it goes on.
        if (c.voice_ != 0 && c.halt_) {
            device_->HaltVoice(c.voice_);
            sweepDue_ = true;
        }
        c.restart_ = c.halt_ = false;
        return;
    }
    if (c.voice_ == 0) {
        if (!c.playing_ && !c.restart_) return;  // nothing to hear yet
        c.voice_ = device_->NewVoice();
        c.voiceDirty_ = true;
        c.restart_ = c.playing_;
    }
    if (c.voiceDirty_) {
        device_->SetVoice(c.voice_, c.mute_ ? 0.0f : c.volume_, c.pitch_, c.loop_);
        c.voiceDirty_ = false;
    }
    if (c.restart_ && c.clip_) {
        device_->StartVoice(c.voice_, BufferOf(c.clip_), static_cast<std::int64_t>(std::llround(c.position_)));
    } else if (c.halt_) {
        device_->HaltVoice(c.voice_);
        sweepDue_ = true;  // the clip it let go of may be gone
    }
    c.restart_ = c.halt_ = false;
}

void AudioSystem::Draw() { Advance(world_.time().unscaledDeltaTime()); }

void AudioSystem::Advance(double seconds) {
    const int rate = device_->sampleRate();
    carry_ += std::max(0.0, seconds) * rate;
    // A tolerance keeps frame times such as 1/60 s (a float) from losing a sample to rounding.
    const auto frames = static_cast<std::int64_t>(std::floor(carry_ + 1e-6));
    carry_ -= static_cast<double>(frames);
    clockFrames_ += frames;

    for (AudioChannel* c : channels_) {
        if (c->fadeLength_ <= 0 || c->paused_) continue;
        c->fadeElapsed_ += frames;
        const double f = std::min(1.0, static_cast<double>(c->fadeElapsed_) / static_cast<double>(c->fadeLength_));
        c->volume_ = static_cast<float>(c->fadeFrom_ + (c->fadeTo_ - c->fadeFrom_) * f);
        c->voiceDirty_ = true;
        if (c->fadeElapsed_ >= c->fadeLength_) {
            c->volume_ = c->fadeTo_;
            c->fadeLength_ = 0;
            // Its last step is still heard: it stops after this frame's audio.
            c->stopAfterAudio_ = c->fadeStops_;
        }
    }
    for (AudioChannel* c : channels_) Sync(*c);
    if (sweepDue_) {
        // Only now: a channel that let go of a clip has had its voice halted and emptied above.
        std::erase_if(buffers_, [this](const auto& entry) {
            if (!entry.second.clip.expired()) return false;
            device_->DeleteBuffer(entry.second.buffer);
            return true;
        });
        for (const AudioDevice::Buffer b : retired_) device_->DeleteBuffer(b);
        retired_.clear();
        sweepDue_ = false;
    }
    try {
        device_->Render(frames);
    } catch (const SoundFileError& e) {
        // The recording is lost, not the game: say so once and play on silently.
        Log::Error(std::string("audio: ") + e.what() + "; the game plays on silently");
        SetDevice(AudioDevice::OpenSilent(rate));
    }
    for (AudioChannel* c : channels_) {
        if (c->stopAfterAudio_) {
            c->stopAfterAudio_ = false;
            c->Stop();
        }
        if (!c->playing_ || !c->clip_ || c->paused_) continue;
        const auto& clip = *c->clip_;
        c->position_ += static_cast<double>(frames) * c->pitch_ * clip.sampleRate / rate;
        const auto length = static_cast<double>(clip.frames());
        if (c->position_ < length) continue;
        if (c->loop_) {
            c->position_ = std::fmod(c->position_, length);
        } else {
            c->playing_ = false;
            c->position_ = 0;
            c->halt_ = true;
        }
    }
}

}  // namespace engine
