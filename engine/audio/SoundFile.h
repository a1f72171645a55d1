#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A sound file that cannot be opened, read or written; the message names the file.
class SoundFileError : public std::runtime_error {
public:
    SoundFileError(const std::filesystem::path& file, std::string detail)
        : std::runtime_error(file.string() + ": " + detail), detail_(std::move(detail)) {}
    const std::string& detail() const { return detail_; }  // the message without the file

private:
    std::string detail_;
};

// One open sound file (libsndfile): WAV, Ogg Vorbis and whatever else the library reads.
// Samples are floats from -1 to 1, interleaved by channel.
class SoundFile {
public:
    enum class Encoding { Wav16, OggVorbis };

    // Throws SoundFileError naming the file and what the library found wrong.
    static SoundFile OpenRead(const std::filesystem::path& file);
    static SoundFile OpenWrite(const std::filesystem::path& file, Encoding encoding, int channels, int sampleRate);

    SoundFile(SoundFile&&) noexcept;
    SoundFile& operator=(SoundFile&&) noexcept;
    ~SoundFile();

    const std::filesystem::path& path() const { return path_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::int64_t frames() const { return frames_; }  // when read: the header's length
    bool lengthKnown() const;  // the header tells the length (else frames() is only a bound)

    std::vector<float> ReadAll();  // every frame, interleaved; throws when the data is cut short
    // The same, or none when the sound has more than `maxFrames` frames: known from the header
    // before decoding, else found decoding at most one block past them.
    std::optional<std::vector<float>> ReadAll(std::int64_t maxFrames);
    void Write(const float* interleaved, std::int64_t frameCount);
    // Vorbis quality from 0 (smallest) to 1 (best); before the first Write.
    void SetVorbisQuality(double quality);
    void Close();  // finishes the file (a WAV's header); throws when that fails

private:
    struct Handle;
    SoundFile(std::filesystem::path path, std::unique_ptr<Handle> handle, int channels, int sampleRate, std::int64_t frames);
    [[noreturn]] void Fail(const char* what) const;
    std::filesystem::path path_;
    std::unique_ptr<Handle> handle_;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::int64_t frames_ = 0;
};

}  // namespace engine
