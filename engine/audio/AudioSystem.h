#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/World.h"

namespace engine {

class AudioChannel;

// The world's sound: its device, its channels and the audio clock. Once per frame (the draw
// phase, so everything the frame's callbacks started is heard in the same frame) the clock
// moves on by the frame's real time, counted in whole sample frames of the device's rate (the
// fractions carried over), and in this order: fades step, the device hears what changed, the
// loopback mixes exactly that many frames into its file, and the channels' positions move on
// (a clip that does not loop stops at its end).
class AudioSystem final : public WorldSystem {
public:
    // The world's audio, made on first use with a silent device.
    static AudioSystem& Of(World& world);

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Channels that play go on playing on the new device from where they are.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() const { return *device_; }
    std::int64_t clockFrames() const { return clockFrames_; }  // audio time so far, in device frames

    // The audio of a frame `seconds` long (the world calls it with the frame's real time).
    void Advance(double seconds);
    void Draw() override;

    int channelCount() const { return static_cast<int>(channels_.size()); }
    const std::vector<AudioChannel*>& channels() const { return channels_; }  // every live channel
    // Clips the device holds samples of: a clip that nothing holds any more is let go once a
    // channel has stopped with it or another clip has been heard.
    int bufferCount() const { return static_cast<int>(buffers_.size() + retired_.size()); }

private:
    friend class AudioChannel;
    void Add(AudioChannel& channel);
    void Remove(AudioChannel& channel);
    void Sync(AudioChannel& channel);
    AudioDevice::Buffer BufferOf(const std::shared_ptr<const AudioClip>& clip);
    void ForgetDeviceObjects();

    World& world_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioChannel*> channels_;
    struct BufferEntry {
        std::weak_ptr<const AudioClip> clip;
        AudioDevice::Buffer buffer;
    };
    std::unordered_map<const AudioClip*, BufferEntry> buffers_;
    std::vector<AudioDevice::Buffer> retired_;  // freed at the next sweep
    double carry_ = 0;  // the part of a sample frame not yet played
    std::int64_t clockFrames_ = 0;
    bool sweepDue_ = false;  // a voice let go of a clip or took a new one: free the buffers of clips gone
};

}  // namespace engine
