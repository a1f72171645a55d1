#include "tools/synth/SynthClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace synth {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double MidiHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A small generator of our own (xorshift), so that the noise is the same everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Samples mixed into a buffer; a looping buffer wraps what runs past its end round to its
// start, which is what makes the seam of a loop inaudible.
class Track {
public:
    Track(std::size_t length, bool wraps) : samples_(length, 0.0), wraps_(wraps) {}
    void Add(std::int64_t at, double value) {
        const auto n = static_cast<std::int64_t>(samples_.size());
        if (wraps_) at = ((at % n) + n) % n;
        if (at >= 0 && at < n) samples_[static_cast<std::size_t>(at)] += value;
    }
    // Renders `seconds` of `voice(t)` from sample `at` on.
    void Render(std::int64_t at, double seconds, const std::function<double(double)>& voice) {
        const auto count = static_cast<std::int64_t>(std::ceil(seconds * kSampleRate));
        for (std::int64_t i = 0; i < count; ++i) Add(at + i, voice(static_cast<double>(i) / kSampleRate));
    }
    void MixInto(Track& other, double gain) const {
        for (std::size_t i = 0; i < samples_.size(); ++i) other.samples_[i] += samples_[i] * gain;
    }
    // Echoes: copies `delay` samples later, each `feedback` times the one before.
    void Echo(std::int64_t delay, double feedback, int repeats) {
        const std::vector<double> dry = samples_;
        double gain = feedback;
        for (int r = 1; r <= repeats; ++r, gain *= feedback)
            for (std::size_t i = 0; i < dry.size(); ++i) Add(static_cast<std::int64_t>(i) + delay * r, dry[i] * gain);
    }
    std::vector<float> Normalised(double peak) const {
        double max = 0;
        for (double s : samples_) max = std::max(max, std::fabs(s));
        std::vector<float> out(samples_.size());
        const double scale = max > 0 ? peak / max : 0;
        for (std::size_t i = 0; i < samples_.size(); ++i) out[i] = static_cast<float>(samples_[i] * scale);
        return out;
    }
    std::size_t size() const { return samples_.size(); }

private:
    std::vector<double> samples_;
    bool wraps_;
};

// Attack, decay to a sustain level, hold until `length`, then release: no step anywhere.
double Envelope(double t, double length, double attack, double decay, double sustain, double release) {
    double level;
    if (t < attack) level = t / attack;
    else if (t < attack + decay) level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else level = sustain;
    if (t > length) level *= std::max(0.0, 1.0 - (t - length) / release);
    return level;
}

// ---- instruments: each a function of the time since the note began ----------------------------

void Lead(Track& track, std::int64_t at, double length, int midi) {
    const double f = MidiHz(midi);
    track.Render(at, length + 0.12, [=](double t) {
        // A slow vibrato that grows in after the note has sounded a moment.
        const double depth = 0.004 * std::min(1.0, std::max(0.0, t - 0.15) / 0.2);
        const double phase = kTwoPi * f * t + depth * f / 5.5 * (1 - std::cos(kTwoPi * 5.5 * t));
        const double tone = std::sin(phase) + 0.45 * std::sin(2 * phase) + 0.2 * std::sin(3 * phase) + 0.08 * std::sin(4 * phase);
        return tone * Envelope(t, length, 0.012, 0.15, 0.6, 0.12);
    });
}

void Bass(Track& track, std::int64_t at, double length, int midi) {
    const double f = MidiHz(midi);
    track.Render(at, length + 0.06, [=](double t) {
        const double p = kTwoPi * f * t;
        const double tone = std::sin(p) - std::sin(3 * p) / 9 + std::sin(5 * p) / 25 + 0.3 * std::sin(2 * p);
        return tone * Envelope(t, length, 0.006, 0.2, 0.55, 0.06);
    });
}

void Pad(Track& track, std::int64_t at, double length, int midi) {
    const double f = MidiHz(midi);
    track.Render(at, length + 0.35, [=](double t) {
        const double tone = std::sin(kTwoPi * f * t) + std::sin(kTwoPi * f * 1.003 * t) + 0.25 * std::sin(kTwoPi * 2 * f * t);
        return tone * Envelope(t, length, 0.08, 0.3, 0.7, 0.35);
    });
}

void Kick(Track& track, std::int64_t at) {
    track.Render(at, 0.3, [](double t) {
        // The pitch falls from 150 Hz to 50 Hz: the integral of 50 + 100 e^(-30 t).
        const double phase = kTwoPi * (50 * t + 100.0 / 30 * (1 - std::exp(-30 * t)));
        return std::sin(phase) * std::exp(-12 * t) * std::min(1.0, t / 0.002);
    });
}

void Snare(Track& track, std::int64_t at, Noise& noise) {
    track.Render(at, 0.2, [&noise](double t) {
        const double body = std::sin(kTwoPi * 190 * t) * std::exp(-30 * t);
        return (0.6 * noise.Next() * std::exp(-25 * t) + 0.4 * body) * std::min(1.0, t / 0.001) * (1 - t / 0.2);
    });
}

void Hat(Track& track, std::int64_t at, Noise& noise) {
    double previous = 0;
    track.Render(at, 0.06, [&noise, &previous](double t) {
        const double n = noise.Next();
        const double high = n - previous;  // the difference keeps the hiss and drops the rumble
        previous = n;
        return 0.5 * high * std::exp(-90 * t) * (1 - t / 0.06);
    });
}

// Struck tone with a bell's slightly out-of-tune overtone.
void Bell(Track& track, std::int64_t at, double seconds, double f, double decay) {
    track.Render(at, seconds, [=](double t) {
        const double tone = std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2.76 * f * t) * std::exp(-8 * t);
        return tone * std::exp(-decay * t) * std::min(1.0, t / 0.003) * std::min(1.0, (seconds - t) / 0.01);
    });
}

// ---- the music -------------------------------------------------------------------------------

struct Note {
    double beat;   // from the start of the tune
    double beats;  // how long it is held
    int midi;
};

struct Song {
    int bpm;
    int bars;
    std::vector<std::vector<int>> chords;  // per bar: root (bass octave) then the pad's notes
    std::vector<Note> melody;              // beats within the bar, bar by bar (8 bars)
    bool drivingBass;                      // eighths instead of a loping figure
    std::uint32_t seed;
};

GeneratedClip MakeSong(const std::string& name, const Song& song) {
    const std::int64_t beat = kSampleRate * 60 / song.bpm;  // the tempi divide the rate exactly
    const double beatSeconds = 60.0 / song.bpm;
    const std::size_t length = static_cast<std::size_t>(beat * 4 * song.bars);
    const auto at = [&](double beats) { return static_cast<std::int64_t>(std::llround(beats * static_cast<double>(beat))); };
    Track lead(length, true), pad(length, true), bass(length, true), drums(length, true);
    Noise noise(song.seed);

    for (const Note& n : song.melody) Lead(lead, at(n.beat), n.beats * beatSeconds * 0.92, n.midi);
    lead.Echo(at(0.75), 0.28, 3);
    for (int bar = 0; bar < song.bars; ++bar) {
        const auto& chord = song.chords[static_cast<std::size_t>(bar) % song.chords.size()];
        const double b0 = bar * 4.0;
        for (std::size_t i = 1; i < chord.size(); ++i) Pad(pad, at(b0), 4 * beatSeconds * 0.95, chord[i]);
        const int root = chord[0];
        if (song.drivingBass) {
            for (int e = 0; e < 8; ++e) Bass(bass, at(b0 + e * 0.5), 0.42 * beatSeconds, root + (e % 2 ? 12 : 0));
        } else {
            Bass(bass, at(b0), 0.9 * beatSeconds, root);
            Bass(bass, at(b0 + 1.5), 0.45 * beatSeconds, root);
            Bass(bass, at(b0 + 2), 0.9 * beatSeconds, root + 7);
            Bass(bass, at(b0 + 3), 0.9 * beatSeconds, root + 12);
        }
        for (int q = 0; q < 4; ++q) {
            if (song.drivingBass || q % 2 == 0) Kick(drums, at(b0 + q));
            if (q % 2 == 1) Snare(drums, at(b0 + q), noise);
        }
        if (song.drivingBass) Kick(drums, at(b0 + 2.5));
        for (int e = 0; e < 8; ++e) Hat(drums, at(b0 + e * 0.5), noise);
    }

    Track mix(length, true);
    lead.MixInto(mix, 0.30);
    pad.MixInto(mix, 0.10);
    bass.MixInto(mix, 0.38);
    drums.MixInto(mix, 0.45);
    return {name, mix.Normalised(kMusicPeak), true};
}

// C major, easy-going: the title.
Song TitleSong() {
    // Roots in the bass's octave, then the pad's triad.
    const std::vector<int> C{48, 60, 64, 67}, Am{45, 57, 60, 64}, F{41, 57, 60, 65}, G{43, 55, 59, 62};
    std::vector<Note> m{
        {0, 1, 76}, {1, 1, 79}, {2, 1.5, 84}, {3.5, 0.5, 83},        // C
        {4, 1, 81}, {5, 1, 76}, {6, 1, 72}, {7, 1, 76},              // Am
        {8, 1.5, 77}, {9.5, 0.5, 81}, {10, 1, 84}, {11, 1, 81},      // F
        {12, 1, 79}, {13, 1, 83}, {14, 2, 86},                       // G
        {16, 1, 88}, {17, 0.5, 86}, {17.5, 0.5, 84}, {18, 2, 79},    // C
        {20, 1, 81}, {21, 1, 84}, {22, 1, 83}, {23, 1, 81},          // Am
        {24, 1, 77}, {25, 1, 81}, {26, 1, 79}, {27, 1, 77},          // F
        {28, 1, 74}, {29, 1, 79}, {30, 1, 83}, {31, 1, 86},          // G, back to the top
    };
    return {120, 8, {C, Am, F, G}, std::move(m), false, 0x5eed0001u};
}

// G major, driving: the match.
Song MatchSong() {
    const std::vector<int> G{43, 59, 62, 67}, Em{40, 59, 64, 67}, C{36, 60, 64, 67}, D{38, 57, 62, 66};
    std::vector<Note> m{
        {0, 0.5, 67}, {0.5, 0.5, 71}, {1, 0.5, 74}, {1.5, 0.5, 71}, {2, 1, 79}, {3, 0.5, 78}, {3.5, 0.5, 76},  // G
        {4, 1, 76}, {5, 0.5, 71}, {5.5, 0.5, 76}, {6, 1.5, 79}, {7.5, 0.5, 76},                                // Em
        {8, 0.5, 72}, {8.5, 0.5, 76}, {9, 1, 79}, {10, 0.5, 76}, {10.5, 0.5, 72}, {11, 1, 76},                 // C
        {12, 1, 74}, {13, 1, 78}, {14, 1, 81}, {15, 1, 78},                                                    // D
        {16, 1, 83}, {17, 0.5, 81}, {17.5, 0.5, 79}, {18, 2, 74},                                              // G
        {20, 0.5, 76}, {20.5, 0.5, 79}, {21, 1, 83}, {22, 1, 81}, {23, 1, 79},                                 // Em
        {24, 1, 76}, {25, 1, 79}, {26, 1, 84}, {27, 1, 83},                                                    // C
        {28, 1.5, 81}, {29.5, 0.5, 78}, {30, 1, 74}, {31, 1, 78},                                              // D
    };
    return {140, 8, {G, Em, C, D}, std::move(m), true, 0x5eed0002u};
}

// ---- the effects -----------------------------------------------------------------------------

std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kSampleRate)); }

// A button: two bright notes, up.
GeneratedClip ButtonChime() {
    Track t(Samples(0.30), false);
    Bell(t, 0, 0.30, MidiHz(84), 14);
    Bell(t, Samples(0.06), 0.30 - 0.06, MidiHz(91), 12);
    return {"SE_001", t.Normalised(kEffectPeak), false};
}

// Back, no: two soft notes, down.
GeneratedClip ButtonBack() {
    Track t(Samples(0.22), false);
    const auto blip = [&t](std::int64_t at, double seconds, double f) {
        t.Render(at, seconds, [=](double s) {
            const double p = kTwoPi * f * s;
            return (std::sin(p) + std::sin(3 * p) / 6) * std::exp(-14 * s) * std::min(1.0, s / 0.003) *
                   std::min(1.0, (seconds - s) / 0.01);
        });
    };
    blip(0, 0.1, MidiHz(79));
    blip(static_cast<std::int64_t>(Samples(0.08)), 0.14, MidiHz(74));
    return {"SE_002", t.Normalised(kEffectPeak), false};
}

// A ball leaving the hand: noise through a band that sweeps up, swelling and fading.
GeneratedClip ThrowWhoosh() {
    const double seconds = 0.26;
    Track t(Samples(seconds), false);
    Noise noise(0x5eed0003u);
    double low = 0, band = 0;  // a two-pole state-variable filter
    t.Render(0, seconds, [&](double s) {
        const double centre = 500 + 2600 * (s / seconds);
        const double f = 2 * std::sin(std::numbers::pi * centre / kSampleRate);
        const double q = 0.35;
        const double high = noise.Next() - low - q * band;
        band += f * high;
        low += f * band;
        const double swell = s < 0.07 ? s / 0.07 : std::max(0.0, (seconds - s) / (seconds - 0.07));
        return band * swell * swell;
    });
    return {"SE_THROW", t.Normalised(kEffectPeak * 0.9), false};
}

// Paint landing on someone: a dull thump under a wet burst.
GeneratedClip HitSplat() {
    const double seconds = 0.22;
    Track t(Samples(seconds), false);
    Noise noise(0x5eed0004u);
    double smooth = 0;
    t.Render(0, seconds, [&](double s) {
        const double phase = kTwoPi * (60 * s + 60.0 / 25 * (1 - std::exp(-25 * s)));
        const double thump = std::sin(phase) * std::exp(-18 * s);
        smooth += 0.25 * (noise.Next() - smooth);  // a gentle low-pass: wet, not hissy
        const double splat = smooth * std::exp(-22 * s);
        return (0.8 * thump + 1.6 * splat) * std::min(1.0, s / 0.002) * std::min(1.0, (seconds - s) / 0.015);
    });
    return {"SE_HIT", t.Normalised(kEffectPeak), false};
}

// The goal: a quick rising arpeggio that rings out.
GeneratedClip GoalFanfare() {
    const double seconds = 0.38;
    Track t(Samples(seconds), false);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const double start = 0.065 * i;
        Bell(t, static_cast<std::int64_t>(Samples(start)), seconds - start, MidiHz(notes[i]), i == 3 ? 7 : 16);
    }
    return {"SE_GOAL", t.Normalised(kEffectPeak), false};
}

// Knocked out: a thud, then a tone that slides down and wobbles away, as the body tumbles off.
GeneratedClip KnockOutSlide() {
    const double seconds = 0.34;
    Track t(Samples(seconds), false);
    Noise noise(0x5eed0005u);
    double smooth = 0;
    double phase = 0;
    t.Render(0, seconds, [&](double s) {
        // The pitch falls from 620 Hz to 140 Hz along an exponential, with a growing wobble.
        const double glide = 140 + 480 * std::exp(-7 * s);
        const double wobble = 1 + 0.04 * std::min(1.0, s / 0.15) * std::sin(kTwoPi * 14 * s);
        phase += kTwoPi * glide * wobble / kSampleRate;
        const double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        smooth += 0.3 * (noise.Next() - smooth);
        const double thud = smooth * std::exp(-40 * s);
        const double level = std::min(1.0, s / 0.004) * std::min(1.0, (seconds - s) / 0.06);
        return (0.7 * tone * std::exp(-3 * s) + 1.2 * thud) * level;
    });
    return {"SE_KNOCKOUT", t.Normalised(kEffectPeak), false};
}

}  // namespace

std::vector<GeneratedClip> MakeClips() {
    std::vector<GeneratedClip> clips;
    clips.push_back(MakeSong("BGM_001", TitleSong()));
    clips.push_back(MakeSong("BGM_002", MatchSong()));
    clips.push_back(ButtonChime());
    clips.push_back(ButtonBack());
    clips.push_back(ThrowWhoosh());
    clips.push_back(HitSplat());
    clips.push_back(GoalFanfare());
    clips.push_back(KnockOutSlide());
    return clips;
}

}  // namespace synth
