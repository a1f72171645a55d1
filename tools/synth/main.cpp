// splat_synth: makes the game's sound clips (assets/sound/*.ogg).
//   splat_synth DIR           writes every clip into DIR
//   splat_synth --check DIR   makes them again and fails unless DIR holds exactly those bytes
// Either way each clip is first checked against the game's levels: music and two effects played
// together peak under -1 dBFS, effects are shorter than 0.4 s and quieter than the music.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio/SoundFile.h"
#include "tools/synth/OggSerial.h"
#include "tools/synth/SynthClips.h"

namespace {

// Part of what determines the encoded bytes, as is the serial below: after a change to either,
// --check reports clips already on disk as STALE until they are written again.
constexpr double kVorbisQuality = 0.3;
constexpr std::uint32_t kOggSerial = 0x53504c54;  // "SPLT"

// A file that cannot be opened gives an empty vector, not an error.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Encodes through libsndfile into a scratch file, then takes the clock out of the bytes.
std::vector<unsigned char> Encode(const synth::GeneratedClip& clip, const std::filesystem::path& scratch) {
    engine::SoundFile out = engine::SoundFile::OpenWrite(scratch, engine::SoundFile::Encoding::OggVorbis, 1, synth::kSampleRate);
    out.SetVorbisQuality(kVorbisQuality);
    out.Write(clip.samples.data(), static_cast<std::int64_t>(clip.samples.size()));
    // The file must be finished before ReadBytes reads it back.
    out.Close();
    std::vector<unsigned char> bytes = ReadBytes(scratch);
    // The serial is rewritten in the vector only; the scratch file keeps the one libsndfile gave
    // it.
    if (const std::string error = synth::FixOggSerial(bytes, kOggSerial); !error.empty())
        throw std::runtime_error(scratch.string() + ": " + error);
    return bytes;
}

double Peak(const std::vector<float>& samples) {
    double peak = 0;
    // The absolute value counts negative swings too; no samples give 0.
    for (float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

// The clip as the game will hear it: decoded from its own encoding.
std::vector<float> Decode(const std::vector<unsigned char>& bytes, const std::filesystem::path& scratch) {
    {
        // The inner block closes the stream, so the bytes are flushed before OpenRead opens the
        // same path.
        std::ofstream out(scratch, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return engine::SoundFile::OpenRead(scratch).ReadAll();
}

// Problems with the levels, one line each.
std::vector<std::string> CheckLevels(const std::vector<synth::GeneratedClip>& clips, const std::vector<std::vector<float>>& decoded) {
    std::vector<std::string> problems;
    double loudestMusic = 0, loudestEffect = 0;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // Needs decoded[i] to come from clips[i]. The decoded samples are measured because Vorbis
        // is lossy and can move a peak away from the level the clip was normalised to.
        const double peak = Peak(decoded[i]);
        const double seconds = static_cast<double>(decoded[i].size()) / synth::kSampleRate;
        if (clips[i].isMusic) {
            loudestMusic = std::max(loudestMusic, peak);
        } else {
            loudestEffect = std::max(loudestEffect, peak);
            if (seconds >= synth::kEffectMaxSeconds)
                problems.push_back(clips[i].name + ": an effect of " + std::to_string(seconds) + " s");
        }
    }
    if (loudestEffect >= loudestMusic) problems.push_back("an effect peaks as loud as the music");
    // The worst case, with all the peaks on the same sample. At the nominal levels it is 0.40 + 2
    // * 0.22 = 0.84, about -1.5 dBFS, which leaves 0.051 below the limit for what encoding adds.
    const double mix = loudestMusic + synth::kEffectsAtOnce * loudestEffect;
    if (mix >= synth::kMixPeakLimit)
        problems.push_back("music and " + std::to_string(synth::kEffectsAtOnce) + " effects together peak at " +
                           std::to_string(20 * std::log10(mix)) + " dBFS");
    return problems;
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "splat_synth-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the buffer must be writable and afterwards holds
        // the real folder name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor
        // that may run while another exception unwinds.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Encodes, decodes and level-checks every clip before looking at `dir`, so a level problem returns
// 1 with nothing written or compared. The three vectors share one index per clip.
int Run(bool check, const std::filesystem::path& dir) {
    const ScratchFolder scratch;
    const auto clips = synth::MakeClips();
    std::vector<std::vector<unsigned char>> encoded;
    std::vector<std::vector<float>> decoded;
    for (const auto& clip : clips) {
        encoded.push_back(Encode(clip, scratch.path() / (clip.name + ".ogg")));
        // A separate name keeps the decoding copy apart from the file Encode wrote.
        decoded.push_back(Decode(encoded.back(), scratch.path() / (clip.name + ".decoded.ogg")));
    }
    bool ok = true;
    for (const std::string& problem : CheckLevels(clips, decoded)) {
        std::cerr << "level: " << problem << "\n";
        ok = false;
    }
    if (!ok) return 1;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const std::filesystem::path file = dir / (clips[i].name + ".ogg");
        if (check) {
            std::error_code ec;
            // With the error_code, a path that cannot be examined counts as MISSING instead of
            // ending the run.
            const bool there = std::filesystem::is_regular_file(file, ec);
            const bool same = there && ReadBytes(file) == encoded[i];
            std::cout << file.filename().string() << ": " << (same ? "up to date" : there ? "STALE" : "MISSING") << "\n";
            // The loop goes on after a mismatch, so each clip gets its line.
            ok = ok && same;
        } else {
            // Creates the file but not its folder: if `dir` does not exist, the open fails and the
            // test below throws.
            std::ofstream out(file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(encoded[i].data()), static_cast<std::streamsize>(encoded[i].size()));
            if (!out) throw std::runtime_error(file.string() + ": cannot write the clip");
            std::cout << file.string() << ": " << encoded[i].size() << " bytes, "
                      << static_cast<double>(clips[i].samples.size()) / synth::kSampleRate << " s, peak "
                      << 20 * std::log10(Peak(decoded[i])) << " dBFS\n";
        }
    }
    // Reached with ok false only under --check, since a failed write throws.
    if (!ok) std::cerr << "the clips differ from what splat_synth makes now: run splat_synth " << dir.string() << "\n";
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool check = !args.empty() && args[0] == "--check";
    // The size test comes first, so args[0] is not read when there are no arguments. "--check"
    // alone fails it (1 word, not 2), and another word starting with "-" is refused, not taken as
    // a folder.
    if (args.size() != (check ? 2u : 1u) || (!check && args[0].starts_with("-"))) {
        std::cerr << "usage: splat_synth DIR | splat_synth --check DIR\n";
        return 2;
    }
    try {
        // The folder is the last word in both forms.
        return Run(check, args.back());
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
