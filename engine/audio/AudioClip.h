#pragma once
// A sound, decoded whole into memory: assets/PATH.ogg (Ogg Vorbis) or assets/PATH.wav, named by
// its asset path without the extension ("sound/BGM_001"). Mono or stereo, any sample rate.
#include <cstdint>
#include <filesystem>
#include <memory>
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
    std::vector<float> samples;  // interleaved by channel, -1 to 1

    std::int64_t frames() const { return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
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
    // Made from samples in code (tests, generated tones).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int sampleRate, std::vector<float> samples);
};

template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> : detail::AssetCodec<AudioClip> {};

}  // namespace engine
