#pragma once
// A sound, decoded whole into memory: assets/PATH.ogg (Ogg Vorbis) or assets/PATH.wav, named by
// its asset path without the extension ("sound/BGM_001"). Mono or stereo, any sample rate.
// Loaded as an asset, only its header is read (and checked) at first: the samples are decoded
// the first time they are asked for, which is when a device that mixes first plays the clip, in
// that same frame. A run that mixes nothing (headless) never decodes them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/AssetField.h"

namespace engine {

class AudioClip {
public:
    std::string name;       // the file's name without its extension
    std::string assetPath;  // set for clips loaded from the assets folder
    int channels = 1;
    int sampleRate = 44100;

    // Interleaved by channel, -1 to 1; decoded on the first call. Samples the file turns out
    // not to hold (a body damaged past its header) are logged, naming the file, and are silence.
    const std::vector<float>& samples() const;
    bool decoded() const;  // the samples are in memory

    std::int64_t frames() const { return frames_; }
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }

    // What a clip may be, so that a small file cannot claim gigabytes of samples.
    static constexpr int kMaxSeconds = 300;
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 96000;

    // Decodes a sound file; throws LoadError naming the file when it is missing, broken, empty,
    // has other than one or two channels or a sample rate outside kMinSampleRate..kMaxSampleRate,
    // or lasts longer than kMaxSeconds (refused from its header, before decoding, when that
    // tells the length).
    static std::shared_ptr<AudioClip> Decode(const std::filesystem::path& file);
    // The same checks, on the header only; the samples are decoded on first use. A file whose
    // header does not tell its length is decoded now, as Decode does.
    static std::shared_ptr<AudioClip> Open(const std::filesystem::path& file);
    // Made from samples in code (tests, generated tones).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int sampleRate, std::vector<float> samples);

private:
    static std::shared_ptr<AudioClip> Read(const std::filesystem::path& file, bool now);
    void DecodeNow() const;

    mutable std::once_flag decodeOnce_;
    mutable std::vector<float> samples_;
    mutable std::atomic<bool> decoded_{false};
    std::filesystem::path file_;  // where the samples are, until decoded
    std::int64_t frames_ = 0;
};

template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> : detail::AssetCodec<AudioClip> {};

}  // namespace engine
