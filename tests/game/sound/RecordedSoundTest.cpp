// The game's sound as a player hears it: the sound manager with the game's own containers, mixed
// through the loopback device into a WAV file, and the file compared with the clips.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundFile.h"
#include "game/shell/GameSetting.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/BGMName.h"
#include "game/sound/SEContainer.h"
#include "game/sound/SEName.h"
#include "game/sound/SoundManager.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;
using templates::BGMContainer;
using templates::SEContainer;

namespace {

constexpr int kFrame = 735;  // one 1/60 s frame at 44.1 kHz
constexpr double kQuantum = 1.5 / 32768;

// How much of `x` and of `y` make up `out` over [from, to): least squares of out = a x + b y.
std::pair<double, double> Shares(const std::vector<float>& out, const std::vector<float>& x, const std::vector<float>& y) {
    double xx = 0, yy = 0, xy = 0, ox = 0, oy = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        xx += x[i] * x[i];
        yy += y[i] * y[i];
        xy += x[i] * y[i];
        ox += out[i] * x[i];
        oy += out[i] * y[i];
    }
    const double det = xx * yy - xy * xy;
    return {(ox * yy - oy * xy) / det, (oy * xx - ox * xy) / det};
}

class RecordedSoundTest : public ::testing::Test {
protected:
    testing_support::TempFolder folder{"recorded-sound"};
    World world{testing_support::TestOptions()};
    game::SoundManager& manager = world.CreateObject("SoundManager").AddComponent<game::SoundManager>();
    std::vector<float> left;  // the recording's left side (the right is checked to be the same)

    void SetUp() override {
        AudioSystem::Of(world).SetDevice(AudioDevice::OpenLoopback(folder.path() / "title.wav", 44100));
        game::GameSetting setting;
        setting.ResidentialSoundAssetList = {world.resources().Load<templates::SoundContainer>("sound/BGMContainer"),
                                             world.resources().Load<templates::SoundContainer>("sound/SEContainer")};
        manager.SetupGameSetting(setting);
    }
    const std::vector<float>& Clip(const char* name) {
        return world.resources().Load<AudioClip>(std::string("sound/") + name)->samples();
    }
    void Finish() {
        AudioSystem::Of(world).device().Finish();
        SoundFile in = SoundFile::OpenRead(folder.path() / "title.wav");
        ASSERT_EQ(in.channels(), 2);
        const std::vector<float> both = in.ReadAll();
        for (std::size_t i = 0; i < both.size(); i += 2) {
            ASSERT_EQ(both[i], both[i + 1]) << i;
            left.push_back(both[i]);
        }
    }
    // The recording and the clips over the last `n` samples of frame `frame` (1-based).
    std::vector<float> Window(const std::vector<float>& s, int frame, std::int64_t offset, int n = 128) const {
        const std::int64_t end = static_cast<std::int64_t>(frame) * kFrame - offset;
        return std::vector<float>(s.begin() + (end - n), s.begin() + end);
    }
};

TEST_F(RecordedSoundTest, TheTitlesMusicThenACrossFadeToTheMatchsMusicAsTheGameGivesIt) {
    // What the title scene does when it starts, then a second of its music.
    const auto playing = manager.GetPlaying<BGMContainer>();
    if (playing.empty()) manager.Stop<BGMContainer>();
    else manager.Stop<BGMContainer>(playing.front());
    ASSERT_NE(manager.Play<BGMContainer>(templates::BGMName::BGM_001), nullptr);
    world.StepFrames(60);
    // A one-second cross-fade to the match's music; then the start button's effect over it.
    ASSERT_NE(manager.Play<BGMContainer>(templates::BGMName::BGM_002, false, 1.0f), nullptr);
    world.StepFrames(80);
    ASSERT_NE(manager.Play<SEContainer>(templates::SEName::SE_001), nullptr);
    world.StepFrames(30);
    Finish();
    ASSERT_EQ(left.size(), 170u * kFrame);

    const auto& title = Clip("BGM_001");
    const auto& match = Clip("BGM_002");
    const auto& button = Clip("SE_001");
    // BGM_001 from its first sample, at full volume (the mixer may ease in the first frame).
    for (std::size_t i = kFrame; i < 60u * kFrame; ++i) ASSERT_NEAR(left[i], title[i], kQuantum) << i;

    // The fade: by the end of each frame's audio, BGM_002 stands at the share of the second that
    // has passed (the call's own step counts, so frame 61 is heard at 2/60) and BGM_001 at the
    // rest; on the frame the second is over BGM_001 is stopped.
    for (int frame = 61; frame <= 118; ++frame) {
        SCOPED_TRACE(frame);
        const double v = (frame - 59) / 60.0;
        const auto [a, b] = Shares(Window(left, frame, 0), Window(title, frame, 0), Window(match, frame, 60 * kFrame));
        EXPECT_NEAR(a, 1 - v, 0.01);
        EXPECT_NEAR(b, v, 0.01);
    }
    for (std::size_t i = 119u * kFrame; i < 140u * kFrame; ++i) ASSERT_NEAR(left[i], match[i - 60 * kFrame], kQuantum) << i;

    // The effect is mixed over the music.
    for (std::size_t i = 141u * kFrame; i < 140u * kFrame + button.size(); ++i)
        ASSERT_NEAR(left[i], match[i - 60 * kFrame] + button[i - 140 * kFrame], 2 * kQuantum) << i;
    // Nothing comes near clipping.
    float peak = 0;
    for (float s : left) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(20 * std::log10(peak), -1.0);
    EXPECT_GT(peak, 0.2f);
}

}  // namespace
