/*
 * Plays clips through a world whose mix is recorded to a WAV file, then reads that file back and
 * compares it with the clips' own samples. Each stepped frame adds 735 sample frames to the
 * recording, so the tests work out positions in the file from the number of frames stepped so far.
 * The device has to be finished before the file is read. Comparisons mostly begin one frame after
 * a start or resume, because the mixer may ease that frame in. The last tests leave the recording
 * aside and check the fallback to silence and the error for a file that cannot be written.
 */
#include "engine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// 44100 / 60 is a whole number, so frame boundaries in the file fall exactly on multiples of this
// and no drift builds up.
constexpr int kFrame = 735;  // sample frames in one 1/60 s frame at 44.1 kHz
constexpr int kRate = 44100;
// One and a half steps of a 16-bit sample, which leaves room for rounding on the way into the file
// and back.
constexpr double kQuantum = 1.5 / 32768;  // what a 16-bit file may be off by

// The length is rounded, not cut off, so that a duration such as 2.0 * 735 / 44100 gives 1470
// samples even if the division lands a hair below.
std::shared_ptr<const AudioClip> Sine(double seconds, double hz = 441, double amplitude = 0.5) {
    std::vector<float> s(static_cast<std::size_t>(std::llround(seconds * kRate)));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / kRate));
    return AudioClip::FromSamples("sine", 1, kRate, std::move(s));
}

// A constant signal: any sample of the recording then shows the volume directly, whatever the
// position in the clip.
std::shared_ptr<const AudioClip> Level(double seconds, float level) {
    return AudioClip::FromSamples("level", 1, kRate, std::vector<float>(static_cast<std::size_t>(std::llround(seconds * kRate)), level));
}

// Samples are interleaved: in a stereo file frame 10 is samples[20] on the left and samples[21] on
// the right. Right() therefore needs two channels, and frames() needs the channel count set, as
// Read() does.
struct Recording {
    int channels = 0;
    std::vector<float> samples;
    float Left(std::int64_t frame) const { return samples[static_cast<std::size_t>(frame * channels)]; }
    float Right(std::int64_t frame) const { return samples[static_cast<std::size_t>(frame * channels + 1)]; }
    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }
};

Recording Read(const std::filesystem::path& file) {
    SoundFile in = SoundFile::OpenRead(file);
    EXPECT_EQ(in.sampleRate(), kRate);
    return {in.channels(), in.ReadAll()};
}

// A world whose sound goes into a WAV file.
class LoopbackTest : public ::testing::Test {
protected:
    // The order of these members matters: the file path is built from the folder and the channel
    // lives in the world. Destruction runs the other way, so the world is gone before its folder.
    testing_support::TempFolder folder{"audio-loopback"};
    std::filesystem::path file = folder.path() / "mix.wav";
    World world{testing_support::TestOptions()};
    AudioChannel& channel = world.CreateObject("Speaker").AddComponent<AudioChannel>();
    // The device is in place before a test steps its first frame, so sample frame 0 of the file is
    // the start of the world's first frame.
    void SetUp() override { AudioSystem::Of(world).SetDevice(AudioDevice::OpenLoopback(file, kRate)); }
    // Ends the recording before opening the file for reading; a test calls this after its last
    // step.
    Recording Finish() {
        AudioSystem::Of(world).device().Finish();
        return Read(file);
    }
};

TEST_F(LoopbackTest, TheFileHoldsExactlyTheFramesTimeOfTheClipOnBothSides) {
    const auto clip = Sine(1.0);
    channel.SetClip(clip);
    channel.SetVolume(0.5f);
    channel.Play();
    world.StepFrames(30);
    EXPECT_EQ(AudioSystem::Of(world).device().renderedFrames(), 30 * kFrame);
    const Recording r = Finish();
    ASSERT_EQ(r.channels, 2);
    ASSERT_EQ(r.frames(), 30 * kFrame);
    // It is the clip at the channel's volume, sample for sample (the mixer may ease in the
    // first frame's audio against a click).
    for (std::int64_t i = kFrame; i < r.frames(); ++i) {
        ASSERT_NEAR(r.Left(i), 0.5 * clip->samples()[static_cast<std::size_t>(i)], kQuantum) << i;
        ASSERT_EQ(r.Left(i), r.Right(i)) << i;
    }
}

// A clip loaded as an asset is decoded at its first play, in that frame: heard from the frame
// it was played in, sample for sample the file's sound, not a frame late and not silent.
TEST_F(LoopbackTest, AnAssetClipDecodedAtItsFirstPlayIsHeardInThatFrame) {
    const auto clip = world.resources().Load<AudioClip>("sound/SE_002");
    EXPECT_FALSE(clip->decoded());
    // Loading and stepping alone must not decode the clip; these three frames also put 3 * 735 =
    // 2205 silent sample frames at the front of the file.
    world.StepFrames(3);
    EXPECT_FALSE(clip->decoded());  // nothing plays it yet
    channel.SetClip(clip);
    channel.Play();
    world.StepFrames(1);
    EXPECT_TRUE(clip->decoded());
    world.StepFrames(4);
    // A separate decode of the same file serves as the reference, so the clip under test is not
    // compared with itself.
    const auto whole = AudioClip::Decode(testing_support::AssetsDir() / "sound/SE_002.ogg");
    ASSERT_EQ(clip->frames(), whole->frames());
    const Recording r = Finish();
    ASSERT_EQ(r.frames(), 8 * kFrame);
    for (std::int64_t i = 0; i < 3 * kFrame; ++i) ASSERT_EQ(r.Left(i), 0.0f) << i;
    float loudest = 0;  // the first frame's audio, which the mixer may ease in
    // The eased-in frame cannot be compared sample by sample, so only its peak is checked; a clip
    // heard one frame late would leave it at zero.
    for (std::int64_t i = 3 * kFrame; i < 4 * kFrame; ++i) loudest = std::max(loudest, std::fabs(r.Left(i)));
    EXPECT_GT(loudest, 0.01f);
    // The comparison stops where the recording or the clip ends, whichever comes first. The clip
    // starts at file frame 2205, hence the shift by 3 * kFrame.
    for (std::int64_t i = 4 * kFrame; i < std::min<std::int64_t>(r.frames(), 3 * kFrame + whole->frames()); ++i)
        ASSERT_NEAR(r.Left(i), whole->samples()[static_cast<std::size_t>(i - 3 * kFrame)], kQuantum) << i;
}

// Paused, a channel is silent and stands where it was, still playing; unpaused it is heard
// again from there, sample for sample (after the first frame, which the mixer may ease in).
TEST_F(LoopbackTest, APausedChannelIsSilentAndGoesOnFromWhereItStood) {
    const auto clip = Sine(1.0, 131);
    channel.SetClip(clip);
    channel.Play();
    world.StepFrames(5);
    channel.SetPaused(true);
    const float at = channel.time();
    world.StepFrames(3);
    EXPECT_TRUE(channel.isPlaying());
    EXPECT_EQ(channel.time(), at);
    channel.SetPaused(false);
    world.StepFrames(5);
    EXPECT_FALSE(channel.paused());
    const Recording r = Finish();
    ASSERT_EQ(r.frames(), 13 * kFrame);
    for (std::int64_t i = kFrame; i < 5 * kFrame; ++i)
        ASSERT_NEAR(r.Left(i), clip->samples()[static_cast<std::size_t>(i)], kQuantum) << i;
    for (std::int64_t i = 5 * kFrame; i < 8 * kFrame; ++i) ASSERT_EQ(r.Left(i), 0.0f) << i;
    // The pause put three silent frames into the file, so the clip lags the file by that much:
    // file frame 9 * 735 = 6615 holds clip sample 4410. Frame 8 is left out because the resumed
    // sound may be eased in.
    for (std::int64_t i = 9 * kFrame; i < 13 * kFrame; ++i)
        ASSERT_NEAR(r.Left(i), clip->samples()[static_cast<std::size_t>(i - 3 * kFrame)], kQuantum) << i;
}

TEST_F(LoopbackTest, PlayFromATimeIsHeardFromThere) {
    const auto clip = Sine(1.0, 97);
    channel.SetClip(clip);
    // 0.25 s is 11025 samples, the same as kRate / 4 below, so file frame i holds clip sample
    // 11025 + i.
    channel.SetTime(0.25f);
    channel.Play();
    world.StepFrames(3);
    const Recording r = Finish();
    const std::int64_t skip = kRate / 4;
    for (std::int64_t i = kFrame; i < r.frames(); ++i)
        ASSERT_NEAR(r.Left(i), clip->samples()[static_cast<std::size_t>(skip + i)], kQuantum) << i;
}

// The fade of 0.25 s (15 frames) is heard frame by frame: at the end of each frame's audio the
// level is that frame's volume; after it the channel is silent.
TEST_F(LoopbackTest, AFadeIsHeardFrameByFrameAndItsStopIsSilence) {
    channel.SetClip(Level(2.0, 0.5f));
    channel.Play();
    world.StepFrames(2);
    channel.FadeTo(0, 0.25f, true);
    // Fifteen frames of fade and two more to show the silence after it.
    world.StepFrames(17);
    const Recording r = Finish();
    // Index of the last sample of a frame counted from 1: endOf(2) is 2 * 735 - 1 = 1469.
    const auto endOf = [](int frame) { return static_cast<std::int64_t>(frame) * kFrame - 1; };
    EXPECT_NEAR(r.Left(endOf(2)), 0.5, kQuantum);
    for (int k = 1; k <= 15; ++k) {
        SCOPED_TRACE(k);
        // For k = 3 the volume is 0.8, so the clip's level of 0.5 is heard as 0.4 at the end of
        // the fifth frame.
        const double volume = 1 - k / 15.0;
        EXPECT_NEAR(r.Left(endOf(2 + k)), 0.5 * volume, kQuantum);
        // Within the frame the level moves evenly from the last frame's volume to this one's.
        const double middle = 0.5 * (1 - (k - 0.5) / 15.0);
        // Halfway through the frame for k = 3 the level is 0.5 * (1 - 2.5 / 15), about 0.417,
        // between 0.433 and 0.4. A volume that jumped once a frame would miss this.
        EXPECT_NEAR(r.Left(endOf(2 + k) - kFrame / 2), middle, 0.002);
    }
    for (std::int64_t i = endOf(17) + 1; i < r.frames(); ++i) ASSERT_EQ(r.Left(i), 0.0f) << i;
}

TEST_F(LoopbackTest, StoppedMutedAndEndedChannelsAreSilent) {
    struct Case {
        const char* what;
        std::function<void(AudioChannel&)> act;
    };
    // Each case takes four frames, two heard and two after the act, and the checks below find
    // their place in the file by that count.
    const Case cases[] = {
        {"stopped", [](AudioChannel& c) { c.Stop(); }},
        {"muted", [](AudioChannel& c) { c.SetMute(true); }},
        {"cleared", [](AudioChannel& c) { c.SetClip(nullptr); }},
    };
    for (const Case& c : cases) {
        // Undoes the mute of an earlier round, which would otherwise silence the rounds after it.
        channel.SetMute(false);
        channel.SetClip(Level(1.0, 0.5f));
        channel.Play();
        world.StepFrames(2);
        c.act(channel);
        world.StepFrames(2);  // the first frame after: the level falls away
    }
    // A clip that ends on its own.
    channel.SetMute(false);
    // Exactly two frames long, so the third frame stepped is past its end.
    channel.SetClip(Level(2.0 * kFrame / kRate, 0.5f));
    channel.Play();
    world.StepFrames(3);
    const Recording r = Finish();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(cases[k].what);
        // The second frame of round k. For k = 1 that is 5 * 735 = 3675; the act follows that
        // frame, the next one may still fall away, and the one from 5145 must be silent.
        const std::int64_t start = (4 * k + 1) * kFrame;
        EXPECT_NEAR(r.Left(start), 0.5, kQuantum);  // heard...
        for (std::int64_t i = start + 2 * kFrame; i < start + 3 * kFrame; ++i) ASSERT_NEAR(r.Left(i), 0.0, kQuantum) << i;
    }
    // Three rounds of four frames and the two frames of the last clip come to 14; what follows is
    // after its end.
    for (std::int64_t i = 14 * kFrame; i < r.frames(); ++i) ASSERT_EQ(r.Left(i), 0.0f) << "ended " << i;
}

// Six frames play the two-frame clip three times over, so file frame 1470 must hold sample 0
// again, with no gap or repeated sample at the seam.
TEST_F(LoopbackTest, ALoopRunsOnAcrossItsEnd) {
    const auto clip = Sine(2.0 * kFrame / kRate, 441);  // exactly 20 periods
    channel.SetClip(clip);
    channel.SetLoop(true);
    channel.Play();
    world.StepFrames(6);
    const Recording r = Finish();
    for (std::int64_t i = kFrame; i < r.frames(); ++i)
        ASSERT_NEAR(r.Left(i), clip->samples()[static_cast<std::size_t>(i % (2 * kFrame))], kQuantum) << i;
}

TEST_F(LoopbackTest, TwoWorldsRecordingAtOnceEachHearOnlyTheirOwn) {
    testing_support::TempFolder other{"audio-loopback-2"};
    World second(testing_support::TestOptions());
    AudioSystem::Of(second).SetDevice(AudioDevice::OpenLoopback(other.path() / "second.wav", kRate));
    AudioChannel& secondChannel = second.CreateObject("Speaker").AddComponent<AudioChannel>();
    // The levels differ in size and sign, so sound leaking from one world into the other would
    // shift both: the sum would be -0.25.
    channel.SetClip(Level(1.0, 0.25f));
    secondChannel.SetClip(Level(1.0, -0.5f));
    channel.Play();
    secondChannel.Play();
    // The worlds take turns frame by frame so that both devices are recording at the same time.
    for (int i = 0; i < 4; ++i) {
        world.StepFrames(1);
        second.StepFrames(1);
    }
    AudioSystem::Of(second).device().Finish();
    const Recording a = Finish();
    const Recording b = Read(other.path() / "second.wav");
    EXPECT_NEAR(a.Left(4 * kFrame - 1), 0.25, kQuantum);
    EXPECT_NEAR(b.Left(4 * kFrame - 1), -0.5, kQuantum);
}

TEST_F(LoopbackTest, ARunRecordsTheSameBytesEveryTime) {
    // Each run gets a world and device of its own, so nothing carries over from the run before.
    const auto play = [](const std::filesystem::path& wav) {
        World w(testing_support::TestOptions());
        AudioSystem::Of(w).SetDevice(AudioDevice::OpenLoopback(wav, kRate));
        AudioChannel& c = w.CreateObject("Speaker").AddComponent<AudioChannel>();
        c.SetClip(Sine(0.5, 300));
        c.Play();
        c.FadeTo(0.2f, 0.2f);
        w.StepFrames(20);
        AudioSystem::Of(w).device().Finish();
        std::ifstream in(wav, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = play(folder.path() / "a.wav");
    // Twenty frames of stereo 16-bit sound are 20 * 735 * 4 = 58800 bytes; the header makes the
    // file larger than that. This keeps two empty files from passing as equal.
    EXPECT_GT(first.size(), 20u * kFrame * 4);
    EXPECT_EQ(first, play(folder.path() / "b.wav"));
}

TEST_F(LoopbackTest, APlayingChannelCarriesOnWhenTheDeviceChanges) {
    const auto clip = Sine(1.0, 97);
    channel.SetClip(clip);
    channel.Play();
    world.StepFrames(2);
    // The silent device records nothing, yet the channel's time must go on through these two
    // frames.
    AudioSystem::Of(world).SetDevice(AudioDevice::OpenSilent());
    world.StepFrames(2);
    const auto second = folder.path() / "second.wav";
    AudioSystem::Of(world).SetDevice(AudioDevice::OpenLoopback(second, kRate));
    world.StepFrames(3);
    AudioSystem::Of(world).device().Finish();
    const Recording r = Read(second);
    // It goes on 4 frames in, where the clock has it.
    for (std::int64_t i = kFrame; i < r.frames(); ++i)
        ASSERT_NEAR(r.Left(i), clip->samples()[static_cast<std::size_t>(4 * kFrame + i)], kQuantum) << i;
    // 2 + 2 + 3 frames across the three devices: 5145 / 44100, about 0.117 s.
    EXPECT_FLOAT_EQ(channel.time(), 7 * kFrame / float(kRate));
}

TEST_F(LoopbackTest, TheDeviceLetsGoOfClipsThatAreGone) {
    AudioSystem& audio = AudioSystem::Of(world);
    AudioChannel& second = world.CreateObject("Second").AddComponent<AudioChannel>();
    const auto kept = Sine(1.0);
    second.SetClip(kept);
    second.Play();
    // No local variable keeps this clip, so clearing the channel drops the test's last hold on it,
    // while `kept` stays alive throughout.
    channel.SetClip(Sine(1.0, 200));  // held by the channel alone
    channel.Play();
    world.StepFrames(2);
    EXPECT_EQ(audio.bufferCount(), 2);
    channel.SetClip(nullptr);
    world.StepFrames(1);
    EXPECT_EQ(audio.bufferCount(), 1);
    // A new clip in the place of one that is gone gets samples of its own.
    for (int i = 0; i < 3; ++i) {
        channel.SetClip(Level(1.0, 0.125f * (i + 1)));
        channel.Play();
        world.StepFrames(2);
    }
    // One buffer for `kept` and one for the newest level; those of the two replaced levels are
    // gone.
    EXPECT_EQ(audio.bufferCount(), 2);
    const Recording r = Finish();
    ASSERT_EQ(r.frames(), 9 * kFrame);
    // Both clips sound at once, so the tolerance is doubled. `kept` has played since the first
    // frame, so its sample index equals the file's; the last level is 0.125 * 3 = 0.375, and
    // samples left over from an earlier level would show here.
    EXPECT_NEAR(r.Left(9 * kFrame - 1), 0.375 + kept->samples()[9 * kFrame - 1], 2 * kQuantum);
}

TEST(AudioDeviceTest, WithNoSoundDeviceTheGamePlaysSilentlyAndSaysSoOnce) {
    // Capturing starts before the device is opened, since the warning is logged while opening.
    LogCapture log;
    auto device = AudioDevice::OpenSpeakers("splat-no-such-device");
    EXPECT_EQ(device->kind(), AudioDevice::Kind::Silent);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "audio: there is no sound device 'splat-no-such-device'; the game plays silently"));

    World world(testing_support::TestOptions());
    AudioSystem::Of(world).SetDevice(std::move(device));
    AudioChannel& c = world.CreateObject("Speaker").AddComponent<AudioChannel>();
    c.SetClip(Level(0.2, 0.5f));
    c.Play();
    // The clip lasts 12 frames, so after 11 it must still be playing: a silent device keeps real
    // time instead of ending clips at once.
    world.StepFrames(11);
    EXPECT_TRUE(c.isPlaying());
    world.StepFrames(1);  // 12 frames of 1/60 s: 0.2 s
    EXPECT_FALSE(c.isPlaying());
    EXPECT_EQ(log.entries().size(), 1u);
}

// The error has to come from opening the device, before any frame is rendered, and carry the full
// path.
TEST(AudioDeviceTest, ALoopbackThatCannotWriteItsFileSaysWhichFile) {
    try {
        AudioDevice::OpenLoopback("/nonexistent-folder/mix.wav");
        FAIL() << "no error";
    } catch (const SoundFileError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/mix.wav"), std::string::npos) << e.what();
    }
}

}  // namespace
