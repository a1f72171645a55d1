// The browser build's sound files: Ogg Vorbis clips decoded by stb_vorbis (the game's clips are
// all Ogg Vorbis; the desktop's libsndfile and its codecs are not built for the browser).
// Nothing is written: the browser has no file to mix into.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/audio/SoundFile.h"

namespace engine {

struct SoundFile::Handle {
    std::vector<unsigned char> bytes;  // the decoder reads from them while it lives
    stb_vorbis* decoder = nullptr;
    ~Handle() {
        if (decoder) stb_vorbis_close(decoder);
    }
};

SoundFile::SoundFile(std::filesystem::path path, std::unique_ptr<Handle> handle, int channels, int sampleRate,
                     std::int64_t frames)
    : path_(std::move(path)), handle_(std::move(handle)), channels_(channels), sampleRate_(sampleRate), frames_(frames) {}

SoundFile::SoundFile(SoundFile&&) noexcept = default;
SoundFile& SoundFile::operator=(SoundFile&&) noexcept = default;
SoundFile::~SoundFile() = default;

SoundFile SoundFile::OpenRead(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SoundFileError(file, "cannot read the sound: the file cannot be opened");
    auto handle = std::make_unique<Handle>();
    handle->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int error = 0;
    handle->decoder = stb_vorbis_open_memory(handle->bytes.data(), static_cast<int>(handle->bytes.size()), &error, nullptr);
    if (!handle->decoder)
        throw SoundFileError(file, "cannot read the sound: not Ogg Vorbis, or broken (decoder error " + std::to_string(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(handle->decoder);
    if (info.channels <= 0 || info.sample_rate == 0) throw SoundFileError(file, "the sound has no channels or no sample rate");
    const std::int64_t frames = stb_vorbis_stream_length_in_samples(handle->decoder);
    return SoundFile(file, std::move(handle), info.channels, static_cast<int>(info.sample_rate), frames);
}

SoundFile SoundFile::OpenWrite(const std::filesystem::path& file, Encoding, int, int) {
    throw SoundFileError(file, "the browser build writes no sound files");
}

void SoundFile::Fail(const char* what) const { throw SoundFileError(path_, what); }

std::vector<float> SoundFile::ReadAll() {
    const auto channels = static_cast<std::size_t>(channels_);
    std::vector<float> samples(static_cast<std::size_t>(frames_) * channels);
    std::int64_t got = 0;
    while (got < frames_) {
        const int read = stb_vorbis_get_samples_float_interleaved(
            handle_->decoder, channels_, samples.data() + static_cast<std::size_t>(got) * channels,
            static_cast<int>(static_cast<std::size_t>(frames_ - got) * channels));
        if (read <= 0) break;
        got += read;
    }
    if (got != frames_) {
        throw SoundFileError(path_, "the sound data ends after " + std::to_string(got) + " of " + std::to_string(frames_) +
                                        " frames");
    }
    return samples;
}

// The decoder tells the length from the stream's last page, before anything is decoded.
bool SoundFile::lengthKnown() const { return frames_ > 0; }

std::optional<std::vector<float>> SoundFile::ReadAll(std::int64_t maxFrames) {
    if (frames_ > maxFrames) return std::nullopt;
    return ReadAll();
}

void SoundFile::Write(const float*, std::int64_t) { Fail("the browser build writes no sound files"); }
void SoundFile::SetVorbisQuality(double) { Fail("the browser build writes no sound files"); }
void SoundFile::Close() { handle_.reset(); }

}  // namespace engine

// The decoder's code, once, in this file.
#undef STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
