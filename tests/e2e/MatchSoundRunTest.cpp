// The executable's own boot path with `--audio-out`, headless and drawn off-screen, as the
// README runs it: "Main" into the match, with the bot playing. The file holds the match's music
// from its first second on, the same in both modes, and never clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/SoundFile.h"
#include "support/Splatdash.h"
#include "support/TempFolder.h"

namespace match_sound_run_test {

constexpr int kRate = 44100;

std::vector<float> LeftOf(const std::string& file) {
    engine::SoundFile in = engine::SoundFile::OpenRead(file);
    const std::vector<float> both = in.ReadAll();
    std::vector<float> left;
    for (std::size_t i = 0; i + 1 < both.size(); i += in.channels()) left.push_back(both[i]);
    return left;
}

double RmsDb(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return 10 * std::log10(std::max(sum / static_cast<double>(to - from), 1e-18));
}

TEST(MatchSoundRunTest, TheBootPathRecordsTheMatchsMusicHeadlessAndDrawn) {
    testing_support::TempFolder folder{"match-sound-run"};
    const auto file = [&](const std::string& name) { return (folder.path() / name).string(); };
    const testing_support::ProcessRun headless = testing_support::Splatdash(
        {"--headless", "--bot", "--seed", "1", "--frames", "180", "--size", "270x480", "--audio-out", file("h.wav"), "--data-dir", file("h")});
    ASSERT_EQ(headless.status, 0) << headless.output;
    EXPECT_NE(headless.output.find("sound: " + file("h.wav") + " (3 s)"), std::string::npos) << headless.output;
    const testing_support::ProcessRun drawn = testing_support::Splatdash(
        {"--offscreen", "--bot", "--seed", "1", "--frames", "180", "--size", "270x480", "--audio-out", file("o.wav"),
         "--data-dir", file("o")});
    ASSERT_EQ(drawn.status, 0) << drawn.output;

    const std::vector<float> h = LeftOf(file("h.wav"));
    const std::vector<float> o = LeftOf(file("o.wav"));
    ASSERT_EQ(h.size(), 3u * kRate);
    EXPECT_TRUE(h == o) << "the drawn run sounds as the headless one";
    // Silence only while the boot scene hands over; the music from then on, fading in over its
    // first second; nothing near clipping.
    for (std::size_t second = 1; second < 3; ++second)
        EXPECT_GT(RmsDb(h, second * kRate, (second + 1) * kRate), -30) << "second " << second;
    float peak = 0;
    for (float s : h) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(20 * std::log10(peak), -1.0);
}

}  // namespace match_sound_run_test
