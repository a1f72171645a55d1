#pragma once
// The game's sound clips, made from nothing but arithmetic: the same program makes the same
// samples on every run. Mono, at kSampleRate.
#include <string>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;

struct GeneratedClip {
    std::string name;            // the file's name without ".ogg"
    std::vector<float> samples;  // -1 to 1
    bool isMusic = false;        // loops: its end runs into its start without a seam
};

// Every clip: "BGM_001", "BGM_002" (music), then the effects "SE_001", "SE_002", "SE_THROW",
// "SE_HIT", "SE_GOAL", "SE_KNOCKOUT".
std::vector<GeneratedClip> MakeClips();

// Levels every clip keeps to.
constexpr double kMusicPeak = 0.40;         // about -8 dBFS
constexpr double kEffectPeak = 0.22;        // about -13 dBFS: below the music
// -1 dBFS: music and two effects together stay under it (a match's last hit on a body and its
// knock-out start in the same frame).
constexpr double kMixPeakLimit = 0.891;
constexpr int kEffectsAtOnce = 2;
constexpr double kEffectMaxSeconds = 0.4;

}  // namespace synth
