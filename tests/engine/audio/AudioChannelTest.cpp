/*
 * Drives one audio channel in a world whose device is silent and checks what it reports: time,
 * play state, volume, pitch and fades. Each test sets a clip, plays it, steps whole frames and
 * compares the channel with the sample frames that have gone by. Nothing is mixed here, so the
 * expectations rest on the clock and not on recorded sound.
 */
#include "engine/audio/AudioChannel.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// At the project's frame time of 1/60 s, a frame is exactly 735 sample frames at 44.1 kHz.
constexpr int kFrame = 735;
// Shared by the clips and the expected times, so n frames of playing are n * 735 / 44100 seconds.
constexpr int kRate = 44100;

// A mono clip of one constant level. Only its length and rate matter here, because the silent
// device does not mix the samples.
std::shared_ptr<const AudioClip> Clip(int frames, int rate = kRate) {
    return AudioClip::FromSamples("test", 1, rate, std::vector<float>(static_cast<std::size_t>(frames), 0.25f));
}

// The world is declared before the channel because the channel's initialiser creates its object in
// it.
class AudioChannelTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    AudioChannel& channel = world.CreateObject("Speaker").AddComponent<AudioChannel>();
    void Step(int frames = 1) { world.StepFrames(frames); }
};

TEST_F(AudioChannelTest, AWorldHearsNothingButKeepsTimeOnItsSilentDevice) {
    const AudioSystem& audio = AudioSystem::Of(world);
    EXPECT_EQ(audio.device().kind(), AudioDevice::Kind::Silent);
    EXPECT_FALSE(audio.device().mixes());
    channel.SetClip(Clip(kRate));
    channel.Play();
    Step(30);
    EXPECT_TRUE(channel.isPlaying());
    // 30 * 735 = 22050 sample frames, half of the 44100 that make a second, hence the time of 0.5
    // below.
    EXPECT_EQ(audio.clockFrames(), 30 * kFrame);
    EXPECT_FLOAT_EQ(channel.time(), 0.5f);
}

TEST_F(AudioChannelTest, AClipThatDoesNotLoopStopsOnTheFrameItEnds) {
    channel.SetClip(Clip(6 * kFrame));  // 0.1 s
    channel.Play();
    Step(5);
    EXPECT_TRUE(channel.isPlaying());
    EXPECT_FLOAT_EQ(channel.time(), 5 * kFrame / float(kRate));
    Step();
    EXPECT_FALSE(channel.isPlaying());
    // A clip that ends by itself goes back to 0, just as Stop does, and does not stay at 0.1 s.
    EXPECT_EQ(channel.time(), 0);
    EXPECT_EQ(channel.clip()->frames(), 6 * kFrame);  // the clip stays for the next Play
}

TEST_F(AudioChannelTest, ALoopingClipWrapsRoundAndPlaysOn) {
    channel.SetClip(Clip(6 * kFrame));
    channel.SetLoop(true);
    channel.Play();
    // Eight frames of a clip six frames long: 5880 - 4410 = 1470 sample frames, so it is two
    // frames into its second round.
    Step(8);
    EXPECT_TRUE(channel.isPlaying());
    EXPECT_FLOAT_EQ(channel.time(), 2 * kFrame / float(kRate));
}

TEST_F(AudioChannelTest, PitchIsAlsoTheSpeedAndTheClipsRateCounts) {
    struct Case {
        float pitch;
        int clipRate;
        float secondsAfter30Frames;
    };
    // Thirty frames are 0.5 s of real time. Pitch 2 covers 1.0 s of the clip and pitch 0.5 covers
    // 0.25 s, while the clip at 22050 Hz still moves 0.5 s, because time is counted in seconds and
    // not in the clip's samples. The clips last 10 s, so none ends within its case.
    for (const Case c : {Case{2, kRate, 1.0f}, Case{0.5f, kRate, 0.25f}, Case{1, 22050, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " at " << c.clipRate);
        channel.SetClip(Clip(10 * c.clipRate, c.clipRate));
        channel.SetPitch(c.pitch);
        channel.Play();
        Step(30);
        EXPECT_NEAR(channel.time(), c.secondsAfter30Frames, 1e-6);
        channel.Stop();
    }
}

TEST_F(AudioChannelTest, PlayStartsFromTheTimeSetAndStopReturnsToTheStart) {
    channel.SetClip(Clip(kRate));
    // Set before Play, which keeps the position: 0.25 s plus three frames of 1/60 s is 0.3 s.
    channel.SetTime(0.25f);
    channel.Play();
    Step(3);
    EXPECT_FLOAT_EQ(channel.time(), 0.25f + 3 * kFrame / float(kRate));
    channel.SetTime(0.75f);  // jumps while playing
    Step();
    EXPECT_FLOAT_EQ(channel.time(), 0.75f + kFrame / float(kRate));
    channel.SetTime(9);  // beyond the clip: its end, where it stops
    EXPECT_FLOAT_EQ(channel.time(), 1.0f);
    Step();
    EXPECT_FALSE(channel.isPlaying());
    channel.Play();
    channel.Stop();
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(channel.time(), 0);
}

TEST_F(AudioChannelTest, WithoutAClipNothingPlaysAndANewClipStopsTheOldOne) {
    channel.Play();
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(channel.playCount(), 0u);
    // With no clip there is no length to move within, so the time stays 0.
    channel.SetTime(0.5f);
    EXPECT_EQ(channel.time(), 0);
    channel.SetClip(Clip(kRate));
    channel.Play();
    EXPECT_EQ(channel.playCount(), 1u);
    // A different clip object with the same content still stops the channel. The play count is
    // untouched by that, so the two calls below bring it from 1 to 3.
    channel.SetClip(Clip(kRate));
    EXPECT_FALSE(channel.isPlaying());
    channel.Play();
    channel.Play();  // again: a new start
    EXPECT_EQ(channel.playCount(), 3u);
}

TEST_F(AudioChannelTest, VolumeAndPitchAreHeldToWhatAChannelPlays) {
    struct Case {
        float set;
        float volume;
        float pitch;
    };
    // Each value goes to both setters, whose ranges differ: 1.5 is cut to 1 as a volume but stands
    // as a pitch. A NaN must land on the lower bound of each, as it would otherwise slip through
    // plain comparisons.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f},
        {1.5f, 1.0f, 1.5f},
        {-0.2f, 0.0f, AudioChannel::kMinPitch},
        {9.0f, 1.0f, AudioChannel::kMaxPitch},
        {std::nanf(""), 0.0f, AudioChannel::kMinPitch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        channel.SetVolume(c.set);
        channel.SetPitch(c.set);
        EXPECT_EQ(channel.volume(), c.volume);
        EXPECT_EQ(channel.pitch(), c.pitch);
    }
}

TEST_F(AudioChannelTest, AudioTimeIsRealTimeAndGoesOnWhenTheGameIsPaused) {
    channel.SetClip(Clip(kRate));
    channel.Play();
    // A time scale of 0 halts game time, yet six frames still move the channel by 6 * 735 / 44100
    // = 0.1 s.
    world.time().SetTimeScale(0);
    Step(6);
    EXPECT_FLOAT_EQ(channel.time(), 6 * kFrame / float(kRate));
}

TEST_F(AudioChannelTest, ADisabledOrDestroyedChannelFallsSilent) {
    channel.SetClip(Clip(kRate));
    channel.Play();
    channel.SetEnabled(false);
    EXPECT_FALSE(channel.isPlaying());
    AudioChannel& other = world.CreateObject("Other").AddComponent<AudioChannel>();
    // The disabled channel still counts. Once the other object is destroyed and a frame has
    // passed, the disabled one is what remains.
    EXPECT_EQ(AudioSystem::Of(world).channelCount(), 2);
    world.Destroy(other.sceneObject());
    Step();
    EXPECT_EQ(AudioSystem::Of(world).channelCount(), 1);
}

// A fade of 0.5 s is 30 frames: the volume moves a thirtieth each frame, starting with the frame
// it was asked for, and lands on its target on the 30th.
TEST_F(AudioChannelTest, AFadeMovesTheVolumeFrameByFrameAndEndsOnItsFrame) {
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "then stops" : "keeps playing");
        channel.SetVolume(1);
        channel.SetClip(Clip(10 * kRate));
        channel.Play();
        channel.FadeTo(0.25f, 0.5f, stops);
        for (int frame = 1; frame <= 29; ++frame) {
            Step();
            // The fade covers 1 - 0.25 = 0.75 in 30 even parts, so frame 10 stands at 0.75 and
            // frame 29 at 0.275, still above the target.
            ASSERT_NEAR(channel.volume(), 1 - 0.75 * frame / 30, 1e-6) << frame;
            ASSERT_TRUE(channel.isFading());
            ASSERT_TRUE(channel.isPlaying());
        }
        Step();
        // Compared exactly: the last frame must give the target itself, with no rounding left from
        // the steps before.
        EXPECT_EQ(channel.volume(), 0.25f);
        EXPECT_FALSE(channel.isFading());
        EXPECT_EQ(channel.isPlaying(), !stops);
        channel.Stop();
    }
}

TEST_F(AudioChannelTest, SettingTheVolumeEndsAFadeAndAFadeOfNoTimeIsAtOnce) {
    channel.SetClip(Clip(10 * kRate));
    channel.Play();
    channel.FadeTo(0, 1);
    Step(3);
    // Three frames into a fade of 60. Were the fade still running, the next three frames would
    // move the volume away from 0.6.
    channel.SetVolume(0.6f);
    EXPECT_FALSE(channel.isFading());
    Step(3);
    EXPECT_FLOAT_EQ(channel.volume(), 0.6f);
    // With no duration both the volume and the stop take effect inside the call, so no frame is
    // stepped before the checks.
    channel.FadeTo(0.1f, 0, true);
    EXPECT_FLOAT_EQ(channel.volume(), 0.1f);
    EXPECT_FALSE(channel.isPlaying());
}

TEST_F(AudioChannelTest, SceneDataSetsTheClipAndTheSoundsFields) {
    const std::string text = R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioChannel", "clip": "sound/SE_002", "loop": true, "volume": 1.5, "pitch": 0.5, "mute": true}]}]})";
    auto roots = SceneLoader(world).ParseScene(text, "test.json");
    // Parsing yields roots that are not yet in the world; attaching hands over ownership and wakes
    // the components, which is when the volume of 1.5 is held to 1.
    SceneObject& radio = world.Attach(std::move(roots.at(0)));
    const auto* c = radio.GetComponent<AudioChannel>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clip()->assetPath, "sound/SE_002");
    EXPECT_TRUE(c->loop());
    EXPECT_EQ(c->volume(), 1.0f);  // held to 0..1 when it wakes
    EXPECT_EQ(c->pitch(), 0.5f);
    EXPECT_TRUE(c->mute());
    EXPECT_FALSE(c->isPlaying());
}

}  // namespace
