#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "engine/audio/SoundFile.h"
#include "support/LoadErrorOf.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Samples are interleaved: frame i of channel c sits at i * channels + c. Each channel has its own
// pitch, hz * (c + 1), so at 440 Hz the second one sounds at 880 and swapped or merged channels
// would not match.
std::vector<float> Sine(int frames, int channels, double hz, double amplitude, int rate = 44100) {
    std::vector<float> s(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[static_cast<std::size_t>(i * channels + c)] =
                static_cast<float>(amplitude * std::sin(2 * M_PI * hz * (c + 1) * i / rate));
    return s;
}

// Write counts in sample frames, not single values, hence the division by the channels: 2000
// stereo values are 1000 frames. The file is closed before a test reads it. An empty vector gives
// a WAV without samples.
void WriteWav(const std::filesystem::path& file, int channels, int rate, const std::vector<float>& samples) {
    SoundFile out = SoundFile::OpenWrite(file, SoundFile::Encoding::Wav16, channels, rate);
    out.Write(samples.data(), static_cast<std::int64_t>(samples.size()) / channels);
    out.Close();
}

// Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
// statement, so the file is complete when the function returns.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

class AudioClipTest : public ::testing::Test {
protected:
    testing_support::TempFolder folder{"audio-clip"};
    // A world whose assets are the temporary folder.
    std::unique_ptr<World> TempWorld() {
        // Starts from the usual test options and changes only the assets root, so a load in this
        // world finds just what a test has put into the folder.
        WorldOptions o = testing_support::TestOptions();
        o.assetsRoot = folder.path();
        return std::make_unique<World>(std::move(o));
    }
};

TEST_F(AudioClipTest, WavDecodesToItsSamplesChannelsAndRate) {
    struct Case {
        int channels;
        int rate;
    };
    for (const Case c : {Case{1, 44100}, Case{2, 22050}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
        const auto samples = Sine(1000, c.channels, 440, 0.5, c.rate);
        const auto file = folder.path() / "tone.wav";
        WriteWav(file, c.channels, c.rate, samples);
        const auto clip = AudioClip::Decode(file);
        EXPECT_EQ(clip->name, "tone");
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->sampleRate, c.rate);
        EXPECT_EQ(clip->frames(), 1000);
        EXPECT_DOUBLE_EQ(clip->length(), 1000.0 / c.rate);
        ASSERT_EQ(clip->samples().size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(clip->samples()[i], samples[i], 1.0 / 32768) << i;
    }
}

TEST_F(AudioClipTest, OggLoadsByAssetPathWithoutItsExtensionAndOnce) {
    World world(testing_support::TestOptions());
    const auto clip = world.resources().Load<AudioClip>("sound/SE_001");
    EXPECT_EQ(clip->assetPath, "sound/SE_001");
    EXPECT_EQ(clip->name, "SE_001");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 44100);
    // 0.30 s at 44100 Hz is 13230 sample frames.
    EXPECT_NEAR(clip->length(), 0.30, 1e-9);
    // Compares pointers, not content: a second load must return the very clip that is still held
    // here.
    EXPECT_EQ(world.resources().Load<AudioClip>("sound/SE_001"), clip);
}

TEST_F(AudioClipTest, WavServesWhenThereIsNoOgg) {
    // 80 sample frames at 8000 Hz, 10 ms. No beep.ogg lies beside it, so the lookup has to go on
    // to the WAV.
    WriteWav(folder.path() / "beep.wav", 1, 8000, Sine(80, 1, 1000, 0.25, 8000));
    auto world = TempWorld();
    const auto clip = world->resources().Load<AudioClip>("beep");
    EXPECT_EQ(clip->sampleRate, 8000);
    EXPECT_EQ(clip->frames(), 80);
}

TEST_F(AudioClipTest, MissingBrokenOrUnplayableFilesAreErrorsNamingTheFile) {
    WriteBytes(folder.path() / "garbage.ogg", "OggS but not really a sound at all");
    WriteBytes(folder.path() / "text.wav", "hello");
    // These two can be decoded and are refused for their content: one has no samples, the other
    // has 30 values in three channels, which makes 10 frames.
    WriteWav(folder.path() / "empty.wav", 1, 44100, {});
    WriteWav(folder.path() / "three.wav", 3, 44100, std::vector<float>(30, 0.1f));
    struct Case {
        const char* assetPath;
        const char* file;  // the end of the file named
        const char* message;
    };
    // A missing sound is reported under its .ogg name, though the message lists both names tried.
    // The path that leaves the assets folder is reported just as it was asked for, without an
    // extension.
    const Case cases[] = {
        {"nope", "nope.ogg", "there is no sound file nope.ogg or nope.wav for 'nope'"},
        {"garbage", "garbage.ogg", "cannot read the sound"},
        {"text", "text.wav", "cannot read the sound"},
        {"empty", "empty.wav", "the sound has no samples"},
        {"three", "three.wav", "a sound has one or two channels, this one 3"},
        {"../outside", "../outside", "asset path leaves the assets folder"},
    };
    auto world = TempWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assetPath);
        const auto e = testing_support::LoadErrorOf([&] { world->resources().Load<AudioClip>(c.assetPath); });
        // Must be fatal, since the error is dereferenced right below.
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->file().ends_with(c.file)) << e->file();
        EXPECT_NE(e->message().find(c.message), std::string::npos) << e->message();
    }
}

// An Ogg file whose last page is damaged so that the sound library cannot tell its length
// (it then says the largest count there is): the loader reads what decodes (here nothing)
// instead of asking for memory by that count, and reports the file.
TEST_F(AudioClipTest, ASoundWhoseLengthCannotBeToldIsReadAsFarAsItDecodes) {
    std::ifstream in(testing_support::AssetsDir() / "sound/SE_002.ogg", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Two lacing values of the last page swapped.
    constexpr std::size_t kAt = 3404;
    ASSERT_EQ(bytes.substr(kAt, 4), std::string("\x0c\x19\x24\x4a", 4)) << "SE_002.ogg changed: damage another place";
    std::swap(bytes[kAt], bytes[kAt + 2]);
    std::swap(bytes[kAt + 1], bytes[kAt + 3]);
    WriteBytes(folder.path() / "damaged.ogg", bytes);
    ASSERT_EQ(SoundFile::OpenRead(folder.path() / "damaged.ogg").frames(), std::numeric_limits<std::int64_t>::max());

    auto world = TempWorld();
    const auto e = testing_support::LoadErrorOf([&] { world->resources().Load<AudioClip>("damaged"); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->file().ends_with("damaged.ogg")) << e->file();
    EXPECT_EQ(e->message(), "the sound has no samples");
}

// A long clip decodes to gigabytes from a small file (a hundred minutes of stereo music are a
// few megabytes of Vorbis and 2 GB of samples): the header's length and rate are checked
// before decoding, and the message names the file.
TEST_F(AudioClipTest, ClipsLongerThanTheLimitOrOfOddRatesAreRefusedNamingTheFile) {
    struct Case {
        const char* name;
        int rate;
        int seconds;
        const char* message;  // empty: loads
    };
    const Case cases[] = {
        {"long", 8000, AudioClip::kMaxSeconds + 1, "a sound lasts at most 300 s, this one 301 s"},
        {"longest", 8000, AudioClip::kMaxSeconds, ""},
        {"slow", 4000, 1, "a sound's sample rate is 8000 to 96000 Hz, this one's 4000"},
        {"fast", 192000, 1, "a sound's sample rate is 8000 to 96000 Hz, this one's 192000"},
    };
    auto world = TempWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SoundFile out = SoundFile::OpenWrite(folder.path() / (std::string(c.name) + ".wav"), SoundFile::Encoding::Wav16,
                                                 1, c.rate);
            const std::vector<float> second(static_cast<std::size_t>(c.rate), 0.25f);
            for (int s = 0; s < c.seconds; ++s) out.Write(second.data(), c.rate);
            out.Close();
        }
        if (*c.message == '\0') {
            const auto clip = world->resources().Load<AudioClip>(c.name);
            EXPECT_EQ(clip->frames(), std::int64_t{c.rate} * c.seconds);
            continue;
        }
        const auto e = testing_support::LoadErrorOf([&] { world->resources().Load<AudioClip>(c.name); });
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->file().ends_with(std::string(c.name) + ".wav")) << e->file();
        EXPECT_EQ(e->message(), c.message);
    }
}

TEST_F(AudioClipTest, AnAssetFieldWithAMissingClipIsALoadErrorOfTheField) {
    auto world = TempWorld();
    std::shared_ptr<const AudioClip> clip;
    // Loading through a field reports a FieldError, so it is caught by hand here instead of with
    // LoadErrorOf.
    try {
        FieldCodec<std::shared_ptr<const AudioClip>>::Load(clip, Json("missing"), nullptr);
        FAIL() << "no error";
    } catch (const FieldError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot load the asset 'missing'"), std::string::npos) << e.what();
    }
}

// ---- the game's own clips, as the game hears them ---------------------------------------------

struct Levels {
    // The largest absolute sample, where 1 is full scale.
    double peak = 0;
    double seamStep = 0;   // from the last sample back to the first, as a loop plays it
    double seamBend = 0;   // how far the first sample leaves the line of the two before it
    double steps99 = 0;    // the 99th percentile of the steps between neighbours inside the clip
    // The same percentile for the bends, measured as seamBend is.
    double bends99 = 0;
};

Levels Measure(const AudioClip& clip) {
    const auto& s = clip.samples();
    Levels l;
    for (float v : s) l.peak = std::max(l.peak, static_cast<double>(std::fabs(v)));
    std::vector<double> steps, bends;
    for (std::size_t i = 2; i < s.size(); ++i) {
        steps.push_back(std::fabs(s[i] - s[i - 1]));
        bends.push_back(std::fabs(s[i] - 2 * s[i - 1] + s[i - 2]));
    }
    const auto p99 = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() * 99 / 100), v.end());
        return v[v.size() * 99 / 100];
    };
    l.steps99 = p99(steps);
    l.bends99 = p99(bends);
    const std::size_t n = s.size();
    l.seamStep = std::fabs(s[0] - s[n - 1]);
    l.seamBend = std::fabs(s[0] - 2 * s[n - 1] + s[n - 2]);
    return l;
}

TEST(GameClipsTest, MusicLoopsWithoutAClickAndEffectsAreShortAndBelowIt) {
    World world(testing_support::TestOptions());
    const char* music[] = {"BGM_001", "BGM_002"};
    const char* effects[] = {"SE_001", "SE_002", "SE_THROW", "SE_HIT", "SE_GOAL"};
    double quietestMusic = 1, loudestMusic = 0, loudestEffect = 0;
    for (const char* name : music) {
        SCOPED_TRACE(name);
        const auto clip = world.resources().Load<AudioClip>(std::string("sound/") + name);
        const Levels l = Measure(*clip);
        EXPECT_GT(clip->length(), 4.0);
        // The seam is no steeper than the music's own steps.
        EXPECT_LE(l.seamStep, l.steps99);
        EXPECT_LE(l.seamBend, l.bends99);
        quietestMusic = std::min(quietestMusic, l.peak);
        loudestMusic = std::max(loudestMusic, l.peak);
    }
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        const auto clip = world.resources().Load<AudioClip>(std::string("sound/") + name);
        EXPECT_LT(clip->length(), 0.4);
        const Levels l = Measure(*clip);
        EXPECT_GT(l.peak, 0.05);  // it is there to be heard
        loudestEffect = std::max(loudestEffect, l.peak);
        // It ends in silence, not in a click.
        EXPECT_LT(std::fabs(clip->samples().back()), 0.01);
    }
    EXPECT_LT(loudestEffect, quietestMusic);
    // The loudest music and the loudest effect at once stay under -1 dBFS.
    EXPECT_LT(20 * std::log10(loudestMusic + loudestEffect), -1.0);
}

}  // namespace
