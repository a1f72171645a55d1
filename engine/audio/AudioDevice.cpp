/*
 * Plays sound through OpenAL, mixes it into a WAV file or drops it, behind one interface. A device
 * that mixes owns a Mixer with the OpenAL device, its context and, for the loopback, the file; a
 * silent one has none, and the sound methods then do nothing or return 0. A clip is heard by way
 * of NewBuffer, NewVoice, SetVoice and StartVoice, and on the loopback Render then pulls the mixed
 * frames into the file until Finish closes it. The al calls act on the process's current context,
 * so each of these methods selects its own through Current() first.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL (emscripten's, on Web Audio) has no extensions header and no loopback.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define SPLATDASH_AL_LOOPBACK 1
#endif

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"

namespace engine {

struct AudioDevice::Mixer {
    struct DeviceClose {
        void operator()(ALCdevice* d) const { alcCloseDevice(d); }
    };
    struct ContextDestroy {
        void operator()(ALCcontext* c) const {
            // A context must not be current when it is destroyed. The comparison leaves the
            // context of another device current if that is the one in use.
            if (alcGetCurrentContext() == c) alcMakeContextCurrent(nullptr);
            alcDestroyContext(c);
        }
    };
    // Declared in this order so that the context goes before its device, and the file last.
    std::optional<SoundFile> file;
    std::filesystem::path filePath;
    std::unique_ptr<ALCdevice, DeviceClose> device;
    std::unique_ptr<ALCcontext, ContextDestroy> context;
#ifdef SPLATDASH_AL_LOOPBACK
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
#endif
    // Without float buffers NewBuffer converts a clip to 16 bits.
    bool floatBuffers = false;
    bool directChannels = false;
    std::int64_t rendered = 0;
    std::vector<float> block;   // one render's stereo frames, kept between frames
    std::vector<float> upload;  // a clip's samples as the buffer takes them

    // OpenAL refuses to close a device that still has a context, so the order is spelled out here.
    // The file, if Finish has not taken it, is closed afterwards with the members.
    ~Mixer() {
        context.reset();
        device.reset();
    }

    // OpenAL has one current context per process; tests may hold several devices at once.
    void Current() const {
        if (alcGetCurrentContext() != context.get()) alcMakeContextCurrent(context.get());
    }
    // Extensions are asked of the current context, so this runs once the context exists and before
    // the first buffer or voice is made.
    void Probe() {
        Current();
        floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    }
};

AudioDevice::AudioDevice(Kind kind, int sampleRate) : kind_(kind), sampleRate_(sampleRate) {}
AudioDevice::~AudioDevice() {
    // An exception that left a destructor would end the program, so a file that cannot be
    // completed is logged here. Call Finish first to learn of the failure.
    try {
        Finish();
    } catch (const SoundFileError& e) {
        Log::Error(e.what());
    }
}

std::unique_ptr<AudioDevice> AudioDevice::OpenSilent(int sampleRate) {
    // A silent device needs a real rate too: AudioSystem counts its clock in frames of this rate
    // and divides by it to move the channels on.
    if (sampleRate <= 0) throw std::invalid_argument("a sample rate is above 0");
    return std::unique_ptr<AudioDevice>(new AudioDevice(Kind::Silent, sampleRate));
}

std::unique_ptr<AudioDevice> AudioDevice::OpenSpeakers(const std::string& deviceName) {
    auto mixer = std::make_unique<Mixer>();
    mixer->device.reset(alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str()));
    if (mixer->device) mixer->context.reset(alcCreateContext(mixer->device.get(), nullptr));
    // One test covers both failures, since no context is tried without a device. A device that
    // opened but gave no context is closed as mixer goes out of scope.
    if (!mixer->context) {
        Log::Warning(deviceName.empty() ? std::string("audio: there is no sound device; the game plays silently")
                                        : "audio: there is no sound device '" + deviceName + "'; the game plays silently");
        return OpenSilent();
    }
    // The default stands if the query leaves the rate untouched, and again below if it reports
    // zero or less.
    ALCint rate = kDefaultSampleRate;
    alcGetIntegerv(mixer->device.get(), ALC_FREQUENCY, 1, &rate);
    auto d = std::unique_ptr<AudioDevice>(new AudioDevice(Kind::Speakers, rate > 0 ? rate : kDefaultSampleRate));
    mixer->Probe();
    d->mixer_ = std::move(mixer);
    return d;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback(const std::filesystem::path& wavFile, int sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("a sample rate is above 0");
#ifdef SPLATDASH_AL_LOOPBACK
    // There is no device yet, so the extension and its functions are looked up on the null device.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        throw std::runtime_error("audio: this OpenAL cannot mix into a file (no ALC_SOFT_loopback)");
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto mixer = std::make_unique<Mixer>();
    mixer->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !mixer->renderSamples) throw std::runtime_error("audio: this OpenAL lacks its loopback functions");
    mixer->device.reset(open(nullptr));
    if (!mixer->device) throw std::runtime_error("audio: OpenAL cannot open a loopback device");
    // Floats straight from the mixer, with nothing between it and the file that a speaker
    // would not have either: no head-related filter, no limiter.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                 0};
    mixer->context.reset(alcCreateContext(mixer->device.get(), attributes));
    if (!mixer->context)
        throw std::runtime_error("audio: OpenAL cannot mix 32-bit stereo at " + std::to_string(sampleRate) + " Hz");
    // The file is opened after the OpenAL steps that can throw, so a failure in those neither
    // leaves an empty file behind nor overwrites an earlier recording.
    mixer->file.emplace(SoundFile::OpenWrite(wavFile, SoundFile::Encoding::Wav16, 2, sampleRate));
    mixer->filePath = wavFile;
    mixer->Probe();
    auto d = std::unique_ptr<AudioDevice>(new AudioDevice(Kind::Loopback, sampleRate));
    d->mixer_ = std::move(mixer);
    return d;
#else
    (void)wavFile;
    throw std::runtime_error("audio: this OpenAL cannot mix into a file (no ALC_SOFT_loopback)");
#endif
}

const std::filesystem::path& AudioDevice::file() const {
    // The method returns a reference, so a device without a mixer needs a path that outlives the
    // call.
    static const std::filesystem::path none;
    return mixer_ ? mixer_->filePath : none;
}

void AudioDevice::Render(std::int64_t frames) {
    // The file is gone after Finish, so a later Render does nothing and the count of rendered
    // frames stands still.
    if (kind_ != Kind::Loopback || frames <= 0 || !mixer_->file) return;
    mixer_->Current();
    auto& block = mixer_->block;
    // The block grows and does not shrink, so steady frames allocate nothing: 1/60 s at 44100 Hz
    // is 735 frames, or 1470 floats.
    if (block.size() < static_cast<std::size_t>(frames) * 2) block.resize(static_cast<std::size_t>(frames) * 2);
#ifdef SPLATDASH_AL_LOOPBACK
    mixer_->renderSamples(mixer_->device.get(), block.data(), static_cast<ALCsizei>(frames));
#endif
    mixer_->file->Write(block.data(), frames);
    // Counted after the write, which throws on failure, so the total holds just frames the file
    // took.
    mixer_->rendered += frames;
}

std::int64_t AudioDevice::renderedFrames() const { return mixer_ ? mixer_->rendered : 0; }

void AudioDevice::Finish() {
    if (!mixer_ || !mixer_->file) return;
    // The file leaves the mixer before it is closed. If Close throws, a second Finish or the
    // destructor finds no file and does not report the same failure again.
    SoundFile file = std::move(*mixer_->file);
    mixer_->file.reset();
    file.Close();
}

AudioDevice::Buffer AudioDevice::NewBuffer(const AudioClip& clip) {
    if (!mixer_) return 0;
    mixer_->Current();
    // Stereo always: with the mixer's direct channels a stereo buffer reaches the left and
    // right outputs unchanged, where a mono one would be panned (and lowered) to the centre.
    const std::size_t frames = static_cast<std::size_t>(clip.frames());
    auto& up = mixer_->upload;
    up.resize(frames * 2);
    const std::vector<float>& samples = clip.samples();  // a clip loaded as an asset decodes here, at its first play
    // Mono samples go to both sides, so 0.5, -0.5 becomes 0.5, 0.5, -0.5, -0.5. Stereo is copied
    // pair by pair: frame 3 comes from samples 6 and 7.
    for (std::size_t i = 0; i < frames; ++i) {
        up[2 * i] = samples[clip.channels == 1 ? i : 2 * i];
        up[2 * i + 1] = samples[clip.channels == 1 ? i : 2 * i + 1];
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
#ifdef AL_FORMAT_STEREO_FLOAT32
    if (mixer_->floatBuffers) {
        alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, up.data(), static_cast<ALsizei>(up.size() * sizeof(float)),
                     clip.sampleRate);
    } else
#endif
    {
        std::vector<ALshort> pcm(up.size());
        for (std::size_t i = 0; i < up.size(); ++i) {
            // Clamped before scaling, because a value beyond full scale would not fit 16 bits: 1.5
            // becomes 32767 and -1.5 becomes -32767.
            const float s = up[i] < -1.0f ? -1.0f : (up[i] > 1.0f ? 1.0f : up[i]);
            pcm[i] = static_cast<ALshort>(s * 32767.0f);
        }
        alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                     clip.sampleRate);
    }
    // OpenAL has copied the samples by now. Clearing keeps the memory for the next clip.
    up.clear();
    return buffer;
}

// OpenAL does not delete a buffer that a voice still holds, so halt or delete those voices first.
void AudioDevice::DeleteBuffer(Buffer buffer) {
    if (!mixer_ || buffer == 0) return;
    mixer_->Current();
    alDeleteBuffers(1, &buffer);
}

AudioDevice::Voice AudioDevice::NewVoice() {
    if (!mixer_) return 0;
    mixer_->Current();
    ALuint source = 0;
    alGenSources(1, &source);
    // Sound is not placed in the world: every voice sits on the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
#ifdef AL_DIRECT_CHANNELS_SOFT
    if (mixer_->directChannels) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
#endif
    return source;
}

void AudioDevice::DeleteVoice(Voice voice) {
    if (!mixer_ || voice == 0) return;
    mixer_->Current();
    alSourceStop(voice);
    // The buffer is detached but not freed; it belongs to the caller and may be playing on other
    // voices.
    alSourcei(voice, AL_BUFFER, 0);
    alDeleteSources(1, &voice);
}

// The offset counts frames of the clip, not of the device: one second into a 22050 Hz clip is
// 22050, whatever rate the device mixes at.
void AudioDevice::StartVoice(Voice voice, Buffer buffer, std::int64_t offsetFrames) {
    if (!mixer_ || voice == 0) return;
    mixer_->Current();
    // A playing voice does not accept another buffer, so it is stopped first. The offset follows
    // the buffer because it is a place within it.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice, AL_SAMPLE_OFFSET, static_cast<ALint>(offsetFrames));
    alSourcePlay(voice);
}

void AudioDevice::HaltVoice(Voice voice) {
    if (!mixer_ || voice == 0) return;
    mixer_->Current();
    alSourceStop(voice);
    // Let go of the buffer too, so that the buffer of a clip that is gone can be freed.
    alSourcei(voice, AL_BUFFER, 0);
}

// These settings also reach a voice that is playing, so a fade can change the gain each frame
// without starting the sound again.
void AudioDevice::SetVoice(Voice voice, float gain, float pitch, bool loop) {
    if (!mixer_ || voice == 0) return;
    mixer_->Current();
    alSourcef(voice, AL_GAIN, gain);
    alSourcef(voice, AL_PITCH, pitch);
    alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

}  // namespace engine
