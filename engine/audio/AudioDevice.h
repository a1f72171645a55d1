#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

// Where the world's sound goes (OpenAL Soft): nowhere (silent), the speakers, or a WAV file
// that a loopback mixer fills with exactly the audio of each frame, as the speakers would hear
// it. Headless runs always use the silent device: they must never open a device, and a silent
// device has no mixer, so nothing about a run depends on one.
class AudioDevice {
public:
    enum class Kind { Silent, Speakers, Loopback };
    static constexpr int kDefaultSampleRate = 44100;

    static std::unique_ptr<AudioDevice> OpenSilent(int sampleRate = kDefaultSampleRate);
    // The output of that name (empty: the system's default); when it cannot be opened, a
    // silent device and one line in the log.
    static std::unique_ptr<AudioDevice> OpenSpeakers(const std::string& deviceName = "");
    // Mixes into `wavFile` (16-bit stereo at `sampleRate`). Throws SoundFileError naming the
    // file when it cannot be written, or std::runtime_error when OpenAL cannot mix off-line.
    static std::unique_ptr<AudioDevice> OpenLoopback(const std::filesystem::path& wavFile,
                                                     int sampleRate = kDefaultSampleRate);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    Kind kind() const { return kind_; }
    bool mixes() const { return kind_ != Kind::Silent; }  // has voices (below)
    int sampleRate() const { return sampleRate_; }
    const std::filesystem::path& file() const;  // the loopback's file; empty otherwise

    // Loopback: mixes the next `frames` sample frames into the file. Others: nothing (their
    // sound plays by itself, or not at all).
    void Render(std::int64_t frames);
    std::int64_t renderedFrames() const;
    // Loopback: completes the file now (it is also completed on destruction). Throws
    // SoundFileError when it cannot be finished.
    void Finish();

    // The mixer's sounds, for a device that mixes. A buffer holds a clip's samples (mono clips
    // play at full level on both sides); a voice plays one buffer.
    using Buffer = unsigned;
    using Voice = unsigned;
    Buffer NewBuffer(const AudioClip& clip);
    void DeleteBuffer(Buffer buffer);
    Voice NewVoice();
    void DeleteVoice(Voice voice);
    void StartVoice(Voice voice, Buffer buffer, std::int64_t offsetFrames);
    void HaltVoice(Voice voice);
    void SetVoice(Voice voice, float gain, float pitch, bool loop);

private:
    struct Mixer;
    AudioDevice(Kind kind, int sampleRate);
    Kind kind_;
    int sampleRate_;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace engine
