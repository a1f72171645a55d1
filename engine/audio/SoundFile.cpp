/*
 * Reads and writes sound files through libsndfile, with samples as interleaved floats whatever the
 * file stores. OpenRead hands over the header's facts and ReadAll decodes the body in blocks;
 * OpenWrite starts a file that Write extends and Close completes. frames_ is the header's claim
 * when reading, until ReadAll settles an unknown one, and the count written so far when writing.
 * Failures are thrown as SoundFileError with the file's path.
 */
#include "engine/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <string>

namespace engine {

struct SoundFile::Handle {
    SNDFILE* file = nullptr;
    // Closes a file that Close was not called for, or that an exception left open. The result is
    // dropped here, so a writer that must know its file is complete calls Close.
    ~Handle() {
        if (file) sf_close(file);
    }
};

namespace {
// With a null handle libsndfile describes the last failed open, which is what the two open
// functions need, having no handle then.
std::string Describe(const char* what, SNDFILE* handle) { return std::string(what) + ": " + sf_strerror(handle); }
}  // namespace

SoundFile::SoundFile(std::filesystem::path path, std::unique_ptr<Handle> handle, int channels, int sampleRate,
                     std::int64_t frames)
    : path_(std::move(path)), handle_(std::move(handle)), channels_(channels), sampleRate_(sampleRate), frames_(frames) {}

// Defaulted here rather than in the class, because destroying the unique_ptr needs Handle to be
// complete.
SoundFile::SoundFile(SoundFile&&) noexcept = default;
SoundFile& SoundFile::operator=(SoundFile&&) noexcept = default;
SoundFile::~SoundFile() = default;

SoundFile SoundFile::OpenRead(const std::filesystem::path& file) {
    SF_INFO info{};
    auto handle = std::make_unique<Handle>();
    handle->file = sf_open(file.c_str(), SFM_READ, &info);
    if (!handle->file) throw SoundFileError(file, Describe("cannot read the sound", nullptr));
    // ReadAll divides by the channels and callers divide by the rate, so neither may be zero.
    if (info.channels <= 0 || info.samplerate <= 0)
        throw SoundFileError(file, "the sound has no channels or no sample rate");
    return SoundFile(file, std::move(handle), info.channels, info.samplerate, info.frames);
}

SoundFile SoundFile::OpenWrite(const std::filesystem::path& file, Encoding encoding, int channels, int sampleRate) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = encoding == Encoding::Wav16 ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    // Checked before the file is opened, so a channel count or rate the format cannot hold does
    // not touch an existing file.
    if (!sf_format_check(&info)) throw SoundFileError(file, "the sound library cannot write this format");
    auto handle = std::make_unique<Handle>();
    handle->file = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!handle->file) throw SoundFileError(file, Describe("cannot write the sound", nullptr));
    // Floats beyond full scale are clipped rather than wrapped round to the other sign.
    sf_command(handle->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return SoundFile(file, std::move(handle), channels, sampleRate, 0);
}

void SoundFile::Fail(const char* what) const { throw SoundFileError(path_, Describe(what, handle_ ? handle_->file : nullptr)); }

bool SoundFile::lengthKnown() const { return frames_ != SF_COUNT_MAX; }

// No count exceeds SF_COUNT_MAX, so the limited form cannot come back empty here.
std::vector<float> SoundFile::ReadAll() { return *ReadAll(SF_COUNT_MAX); }

// Empty means longer than maxFrames; broken or cut off data throws. Reading goes on from where the
// file stands, so call this once on a freshly opened file.
std::optional<std::vector<float>> SoundFile::ReadAll(std::int64_t maxFrames) {
    if (frames_ < 0) throw SoundFileError(path_, "the sound claims a negative length");
    // The length in the header is only a claim (the largest count when the library cannot tell
    // it): reading a block at a time keeps a damaged file from asking for more memory than its
    // data decodes to.
    const bool lengthKnown = frames_ != SF_COUNT_MAX;
    if (lengthKnown && frames_ > maxFrames) return std::nullopt;
    const auto channels = static_cast<std::size_t>(channels_);
    // A block is 262144 floats, which is 131072 frames in stereo, and at least one frame however
    // many channels there are.
    const sf_count_t block = std::max<sf_count_t>(1, sf_count_t{1 << 18} / channels_);
    std::vector<float> samples;
    sf_count_t got = 0;
    while (got < frames_) {
        if (got > maxFrames) return std::nullopt;
        const sf_count_t want = std::min(block, frames_ - got);
        samples.resize(static_cast<std::size_t>(got + want) * channels);
        const sf_count_t read = sf_readf_float(handle_->file, samples.data() + static_cast<std::size_t>(got) * channels, want);
        got += std::max<sf_count_t>(read, 0);
        // A short read is the end or an error; the checks below tell which.
        if (read < want) break;
    }
    samples.resize(static_cast<std::size_t>(got) * channels);
    if (sf_error(handle_->file) != SF_ERR_NO_ERROR) Fail("the sound data is broken");
    // The last block can pass the limit and end the loop at once: with a limit of 100000 frames
    // and an unknown length, a stereo file of 120000 is read in one go and refused here.
    if (got > maxFrames) return std::nullopt;
    if (!lengthKnown) frames_ = got;
    if (got != frames_) {
        throw SoundFileError(path_, "the sound data ends after " + std::to_string(got) + " of " + std::to_string(frames_) +
                                        " frames");
    }
    return samples;
}

// frameCount is in frames, so the array must hold that many times the channels.
void SoundFile::Write(const float* interleaved, std::int64_t frameCount) {
    if (sf_writef_float(handle_->file, interleaved, frameCount) != frameCount) Fail("cannot write the sound");
    frames_ += frameCount;
}

void SoundFile::SetVorbisQuality(double quality) {
    if (!sf_command(handle_->file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality)) Fail("cannot set the quality");
}

void SoundFile::Close() {
    if (!handle_ || !handle_->file) return;
    SNDFILE* f = handle_->file;
    // Cleared before closing, so that Handle does not close the file a second time, even when this
    // throws.
    handle_->file = nullptr;
    if (sf_close(f) != 0) throw SoundFileError(path_, "cannot finish the sound file");
}

}  // namespace engine
