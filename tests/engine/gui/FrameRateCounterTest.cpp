/*
 * Steps a headless world by known frame times and checks what FrameRateCounter reports: when a
 * reading falls due, its average, and the text lines drawn from it. Further tests cover switching
 * it off and on, the device lines, and its settings from scene data, including values that are
 * refused or replaced. Time comes from the steps and not from a clock, so the rates can be
 * computed exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/gui/FrameRateCounter.h"
#include "engine/gui/GuiSystem.h"
#include "engine/scene/SceneLoader.h"
#include "support/LoadErrorOf.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class FrameRateCounterTest : public ::testing::Test {
protected:
    // Must stay before counter: members are initialised in the order of their declaration, and the
    // counter is created in this world.
    World world{testing_support::TestOptions()};
    FrameRateCounter& counter = world.CreateObject("Counter").AddComponent<FrameRateCounter>();

    // The counter of a one-object scene whose counter has the fields `fields`.
    FrameRateCounter& Load(const std::string& fields) {
        const std::string text = R"({"objects": [{"name": "Loaded", "components": [{"type": "FrameRateCounter")" +
                                 fields + "}]}]}";
        for (auto& root : SceneLoader(world).ParseScene(text, "counter.json")) world.Attach(std::move(root));
        return *world.Find("Loaded")->GetComponent<FrameRateCounter>();
    }
};

TEST_F(FrameRateCounterTest, TheFirstReadingComesAtTheEndOfTheFirstInterval) {
    // 60 headless frames a second: half a second is 30 frames.
    world.StepFrames(29);
    EXPECT_EQ(counter.readings(), 0);
    EXPECT_EQ(counter.lines(), std::vector<std::string>{"FPS: --"});
    world.StepFrames(1);
    EXPECT_EQ(counter.readings(), 1);
    EXPECT_NEAR(counter.framesPerSecond(), 60, 1e-3);
    EXPECT_NEAR(counter.frameMilliseconds(), 1000.0 / 60, 1e-3);
    EXPECT_EQ(counter.lines(), std::vector<std::string>{"FPS: 60.0 (16.7 ms)"});
    world.StepFrames(30);
    EXPECT_EQ(counter.readings(), 2);
}

TEST_F(FrameRateCounterTest, TheReadingIsTheAverageOverItsIntervalInRealTime) {
    // Scaled time stands still from here on, so a reading can only come from unscaled time.
    world.time().SetTimeScale(0);  // real time goes on
    for (int i = 0; i < 4; ++i) world.StepFrame(0.1f);
    // The first four steps make 0.4 s, short of the half second; this one overshoots it. The
    // average must use the time that really passed: 5 / 0.6 is about 8.3 frames a second, or 600 /
    // 5 = 120 ms a frame.
    world.StepFrame(0.2f);  // 5 frames in 0.6 s
    EXPECT_EQ(counter.readings(), 1);
    EXPECT_NEAR(counter.framesPerSecond(), 5 / 0.6, 1e-3);
    EXPECT_NEAR(counter.frameMilliseconds(), 120, 1e-3);
}

TEST_F(FrameRateCounterTest, OffItNeitherCountsNorDrawsAndSwitchedOnItStartsAfresh) {
    world.StepFrames(20);
    counter.SetMode(FrameRateCounterMode::Off);
    EXPECT_TRUE(counter.lines().empty());
    world.StepFrames(100);
    EXPECT_EQ(counter.readings(), 0);
    EXPECT_EQ(GuiSystem::Of(world).framesDrawn(), 20u) << "drawn only while on";

    counter.SetMode(FrameRateCounterMode::Normal);
    world.StepFrames(29);
    EXPECT_EQ(counter.readings(), 0) << "the 20 frames before it was switched off do not count";
    world.StepFrames(1);
    EXPECT_EQ(counter.readings(), 1);
    // 20 frames before and 30 after; the 100 frames in between add nothing.
    EXPECT_EQ(GuiSystem::Of(world).framesDrawn(), 50u);
}

TEST_F(FrameRateCounterTest, TheDeviceInformationNamesHeadlessAndTheResidentMemory) {
    counter.SetDeviceInfo(true);
    ASSERT_EQ(counter.lines().size(), 3u);
    EXPECT_EQ(counter.lines()[1], "GPU: headless") << "no GL context in this test";
    // The memory figure is filled in with a reading, so until the first interval is over a
    // placeholder stands here.
    EXPECT_EQ(counter.lines()[2], "Memory: --");
    world.StepFrames(30);
    ASSERT_EQ(counter.lines().size(), 3u);
    const std::string& memory = counter.lines()[2];
    ASSERT_EQ(memory.rfind("Memory: ", 0), 0u) << memory;
    // "Memory: " has 8 characters, and std::stod stops at the blank before the unit.
    EXPECT_GT(std::stod(memory.substr(8)), 1.0) << memory;
    EXPECT_EQ(memory.substr(memory.size() - 3), " MB");

    counter.SetDeviceInfo(false);
    EXPECT_EQ(counter.lines().size(), 1u);
}

TEST_F(FrameRateCounterTest, TheResidentMemoryIsWhatTheSystemSays) {
    const long long before = FrameRateCounter::ResidentBytes();
    ASSERT_GT(before, 0);
    std::vector<char> block(64 << 20, 1);  // touched, so it is resident
    const long long after = FrameRateCounter::ResidentBytes();
    // The block is 64 MiB; the 4 MiB of slack allows for other memory being given back between the
    // two measurements.
    EXPECT_GE(after - before, 60LL << 20);
    EXPECT_EQ(block[block.size() - 1], 1);
}

TEST_F(FrameRateCounterTest, SceneDataSetsTheModeTheDevicePartAndTheInterval) {
    FrameRateCounter& loaded = Load(R"(, "mode": "Off", "deviceInfo": true, "updateInterval": 1.0)");
    EXPECT_EQ(loaded.mode(), FrameRateCounterMode::Off);
    EXPECT_TRUE(loaded.deviceInfo());
    // Switching on starts the count at zero, and the interval of 1.0 s needs 60 frames where the
    // default needs 30.
    loaded.SetMode(FrameRateCounterMode::Normal);
    world.StepFrames(59);
    EXPECT_EQ(loaded.readings(), 0);
    world.StepFrames(1);
    EXPECT_EQ(loaded.readings(), 1);
}

TEST_F(FrameRateCounterTest, AnIntervalThatIsNotAboveZeroIsNamedAndTheDefaultUsed) {
    // Has to exist before Load, because the error is logged while the scene is being loaded.
    LogCapture log;
    FrameRateCounter& loaded = Load(R"(, "updateInterval": 0)");
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "FrameRateCounter on 'Loaded': updateInterval must be above 0"));
    EXPECT_FLOAT_EQ(loaded.updateInterval, FrameRateCounter::kDefaultInterval);
}

TEST_F(FrameRateCounterTest, AnUnknownModeDoesNotLoad) {
    const auto error = testing_support::LoadErrorOf([&] { Load(R"(, "mode": "Fast")"); });
    // An assertion that ends the test, since the lines below dereference the error.
    ASSERT_TRUE(error);
    // The message must lead to the spot by naming both the scene file and the field.
    EXPECT_NE(std::string(error->what()).find("counter.json"), std::string::npos) << error->what();
    EXPECT_NE(std::string(error->what()).find("mode"), std::string::npos) << error->what();
}

}  // namespace
