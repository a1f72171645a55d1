/*
 * Builds sound clips from files or from ready samples, and can put off a file's decoding until its
 * samples are wanted. Decode and Open share Read, which checks the header and then either takes
 * the samples at once or keeps just the length and the path. In the second case the first call to
 * samples() runs DecodeNow, which opens the file again. LoadClip takes this late path for assets,
 * so a body damaged past its header shows up at first use, not at load.
 */
#include "engine/audio/AudioClip.h"

#include <system_error>

#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Decode(const std::filesystem::path& file) { return Read(file, true); }

std::shared_ptr<AudioClip> AudioClip::Open(const std::filesystem::path& file) { return Read(file, false); }

std::shared_ptr<AudioClip> AudioClip::Read(const std::filesystem::path& file, bool now) {
    // With the error code form a path that cannot be looked up counts as missing, instead of
    // throwing a filesystem error that callers do not expect.
    if (std::error_code ec; !std::filesystem::is_regular_file(file, ec))
        throw LoadError(file.string(), "", "the sound file is missing");
    auto clip = std::make_shared<AudioClip>();
    try {
        SoundFile in = SoundFile::OpenRead(file);
        if (in.channels() != 1 && in.channels() != 2)
            throw LoadError(file.string(), "", "a sound has one or two channels, this one " + std::to_string(in.channels()));
        if (in.sampleRate() < kMinSampleRate || in.sampleRate() > kMaxSampleRate)
            throw LoadError(file.string(), "", "a sound's sample rate is " + std::to_string(kMinSampleRate) + " to " +
                                                   std::to_string(kMaxSampleRate) + " Hz, this one's " +
                                                   std::to_string(in.sampleRate()));
        clip->channels = in.channels();
        clip->sampleRate = in.sampleRate();
        // Refused on the header's length before anything is decoded, and while reading for a
        // file whose header does not tell it.
        const std::int64_t maxFrames = std::int64_t{kMaxSeconds} * in.sampleRate();
        // ReadAll gives up before it replaces an unknown length, so lengthKnown() still tells here
        // which of the two wordings fits.
        const auto tooLong = [&] {
            return LoadError(file.string(), "", "a sound lasts at most " + std::to_string(kMaxSeconds) + " s, this one " +
                                                    (in.lengthKnown() ? std::to_string(in.frames() / in.sampleRate()) + " s"
                                                                      : std::string("longer")));
        };
        // A clip must know its frames from the start, so a file of unknown length has to be
        // decoded to be counted: 88200 floats in stereo are 44100 frames.
        if (now || !in.lengthKnown()) {
            auto samples = in.ReadAll(maxFrames);
            if (!samples) throw tooLong();
            clip->samples_ = std::move(*samples);
            clip->frames_ = static_cast<std::int64_t>(clip->samples_.size()) / clip->channels;
            clip->decoded_ = true;
        } else {
            if (in.frames() > maxFrames) throw tooLong();
            clip->frames_ = in.frames();
            clip->file_ = file;
        }
    } catch (const SoundFileError& e) {
        throw LoadError(file.string(), "", e.detail());
    }
    // AudioSystem takes a looping position modulo the clip's length, which would give NaN for a
    // length of zero.
    if (clip->frames_ == 0) throw LoadError(file.string(), "", "the sound has no samples");
    clip->name = file.stem().string();
    return clip;
}

const std::vector<float>& AudioClip::samples() const {
    // Threads that ask at the same time wait for the one that decodes. The reference stays good as
    // long as the clip lives, since samples_ is not changed after this.
    std::call_once(decodeOnce_, [this] { DecodeNow(); });
    return samples_;
}

bool AudioClip::decoded() const { return decoded_.load(); }

void AudioClip::DecodeNow() const {
    // Clips from Decode and FromSamples have their samples already and no file_ to read.
    if (decoded_) return;
    const std::size_t count = static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels);
    try {
        std::vector<float> read = SoundFile::OpenRead(file_).ReadAll();
        // The length was promised to callers when the clip was opened, so a file that now decodes
        // to another one is refused rather than changing frames().
        if (read.size() != count) throw SoundFileError(file_, "it holds " + std::to_string(read.size() / static_cast<std::size_t>(channels)) +
                                                                  " frames, its header said " + std::to_string(frames_));
        samples_ = std::move(read);
    } catch (const SoundFileError& e) {
        Log::Error(e.what() + std::string("; the sound plays as silence"));
        // Silence fills the full promised length, because NewBuffer reads frames() frames without
        // looking at the vector's size.
        samples_.assign(count, 0.0f);
    }
    // Set last, so that a thread that sees decoded() as true finds samples_ filled.
    decoded_ = true;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int sampleRate, std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels;
    clip->sampleRate = sampleRate;
    clip->samples_ = std::move(samples);
    clip->frames_ = channels > 0 ? static_cast<std::int64_t>(clip->samples_.size()) / channels : 0;
    clip->decoded_ = true;
    return clip;
}

namespace {

// Ogg Vorbis first: the game's own clips are made that way; WAV serves for recordings.
std::shared_ptr<void> LoadClip(World& world, const std::string& assetPath) {
    const auto ogg = world.resources().FileOf(assetPath, ".ogg");
    const auto wav = world.resources().FileOf(assetPath, ".wav");
    std::error_code ec;
    const bool haveOgg = std::filesystem::exists(ogg, ec);
    // The Ogg file wins when both are there; the WAV is looked for just when it is absent.
    if (!haveOgg && !std::filesystem::exists(wav, ec))
        throw LoadError(ogg.string(), "", "there is no sound file " + ogg.filename().string() + " or " +
                                              wav.filename().string() + " for '" + assetPath + "'");
    auto clip = AudioClip::Open(haveOgg ? ogg : wav);
    clip->assetPath = assetPath;
    return clip;
}

}  // namespace
}  // namespace engine

SPLAT_ASSET_LOADER(engine::AudioClip, engine::LoadClip)
