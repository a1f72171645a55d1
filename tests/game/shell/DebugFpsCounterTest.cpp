#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/gui/BuildInfo.h"
#include "engine/gui/FrameRateCounter.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "game/shell/DebugFpsCounter.h"
#include "support/TestWorld.h"

using engine::FrameRateCounter;
using engine::FrameRateCounterMode;
using engine::InputEvent;
using engine::Vec2;
using game::DebugFpsCounter;
using DebugType = game::DebugFpsCounter::DebugType;

namespace {

// One world with a scripted mouse on a portrait screen. The button is a singleton: a test has
// one of it at a time.
class DebugFpsCounterFixture : public ::testing::Test {
protected:
    engine::World world{testing_support::TestOptions()};
    // Not owned: it points at the source that SetUp hands to InputState, and is usable only while
    // that source stays installed.
    engine::ScriptedInput* script = nullptr;

    void SetUp() override {
        engine::Screen::Of(world).SetSize(1080, 1920);
        auto source = std::make_unique<engine::ScriptedInput>();
        // Taken before the move below, which leaves source empty.
        script = source.get();
        engine::InputState::Of(world).SetSource(std::move(source));
    }

    // A click at GUI pixels (from the top-left): down in the next frame, up in the one after.
    // Steps through the release and returns the frame of the release.
    std::uint64_t Click(Vec2 at) {
        const Vec2 in{at.x, static_cast<float>(engine::Screen::Of(world).height()) - at.y};
        script->Add(InputEvent::MouseDown(0, in));
        script->Add(InputEvent::MouseUp(0, in), 1);
        world.StepFrames(2);
        return world.time().frameCount();
    }
    // Shown and taken for a development build whatever this test binary was built as: after
    // its first frame (which reads the build), one frame more in which the button is drawn, as
    // a player sees it before pressing it.
    DebugFpsCounter& Shown(DebugFpsCounter& d) {
        d.isShowFPSDebugButon = true;
        world.StepFrames(1);
        d.isDevelopment = true;
        world.StepFrames(1);
        return d;
    }
};

// The button and the counter on one object.
class DebugFpsCounterTest : public DebugFpsCounterFixture {
protected:
    engine::SceneObject& object = world.CreateObject("Debug");
    FrameRateCounter& counter = object.AddComponent<FrameRateCounter>();
    // A pointer, unlike the counter above, because the button is added only in SetUp, once the
    // screen and the input source are in place.
    DebugFpsCounter* debug = nullptr;

    void SetUp() override {
        DebugFpsCounterFixture::SetUp();
        debug = &Shown(object.AddComponent<DebugFpsCounter>());
    }
};

using DebugFpsCounterAloneTest = DebugFpsCounterFixture;

// The build type this binary was built as and its development-build setting, as CMake has them.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The players get every build type the build offers but Debug (the default RelWithDebInfo among
// them): those are no development builds, unless the build's setting says ON (or OFF) outright.
TEST(BuildInfoTest, OnlyDebugBuildsAreDevelopmentBuildsUnlessTheSettingSaysOtherwise) {
    const std::string type = SPLATDASH_TEST_BUILD_TYPE;
    const std::string setting = Upper(SPLATDASH_TEST_DEV_BUILD);
    const bool expected = setting == "ON" || (setting == "AUTO" && type == "Debug");
    EXPECT_EQ(engine::BuildInfo::isDevelopment(), expected) << "build type " << type << ", SPLATDASH_DEV_BUILD " << setting;
}

// The title as shipped asks for the button: a player's build draws no GUI at all, a development
// build draws the button from the first frame and a press on it turns the counter on.
TEST_F(DebugFpsCounterAloneTest, TheTitleDrawsTheButtonOnlyInADevelopmentBuild) {
    const engine::LogLevel filter = engine::Log::Filter();  // the registry lowers it
    world.LoadScene("Title");
    world.StepFrames(2);
    const DebugFpsCounter* d = DebugFpsCounter::Instance();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isShowFPSDebugButon);
    const bool development = engine::BuildInfo::isDevelopment();
    EXPECT_EQ(engine::GuiSystem::Of(world).framesDrawn() > 0, development);
    Click({100, 100});
    EXPECT_EQ(d->debugType, development ? DebugType::FPSOnly : DebugType::Disable);
    engine::Log::SetFilter(filter);
}

TEST_F(DebugFpsCounterAloneTest, BeforeItsFirstFrameItReadsTheBuildAndSwitchesTheCounterOff) {
    engine::World& w = world;
    engine::SceneObject& o = w.CreateObject("Debug");
    FrameRateCounter& c = o.AddComponent<FrameRateCounter>();
    ASSERT_EQ(c.mode(), FrameRateCounterMode::Normal);
    DebugFpsCounter& d = o.AddComponent<DebugFpsCounter>();
    // Starts as the opposite of the real value, so the match after one frame proves that the
    // component read the build itself.
    d.isDevelopment = !engine::BuildInfo::isDevelopment();
    EXPECT_EQ(d.debugType, DebugType::Disable);
    w.StepFrames(1);
    EXPECT_EQ(d.isDevelopment, engine::BuildInfo::isDevelopment());
    EXPECT_EQ(c.mode(), FrameRateCounterMode::Off);
    EXPECT_EQ(d.fPSCounter.Get(), &c);
}

TEST_F(DebugFpsCounterTest, ThreePressesCycleTheCounterAndReturnItToOff) {
    struct Step {
        DebugType type;
        FrameRateCounterMode mode;
        bool deviceInfo;
    };
    const Step steps[] = {{DebugType::FPSOnly, FrameRateCounterMode::Normal, false},
                          {DebugType::AllInfo, FrameRateCounterMode::Normal, true},
                          {DebugType::Disable, FrameRateCounterMode::Off, false}};
    counter.SetDeviceInfo(true);  // whatever the counter was set to, the first press shows the rate only
    int press = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "press " << ++press);
        const DebugType before = debug->debugType;
        // The press and the release are sent in separate frames instead of through Click, so that
        // the held state can be checked in between. The y is turned over by hand here.
        script->Add(InputEvent::MouseDown(0, {100, 1920 - 100}));
        world.StepFrames(1);
        EXPECT_EQ(debug->debugType, before) << "held down, not yet pressed";
        script->Add(InputEvent::MouseUp(0, {100, 1920 - 100}));
        world.StepFrames(1);
        EXPECT_EQ(debug->debugType, s.type) << "changed in the frame of the release";
        EXPECT_EQ(counter.mode(), s.mode);
        EXPECT_EQ(counter.deviceInfo(), s.deviceInfo);
    }
}

TEST_F(DebugFpsCounterTest, TheCounterShowsWhatEachStepAsksFor) {
    Click({100, 100});
    // Gives the counter half a second of frames to measure; at 60 frames a second each takes 1000
    // / 60 = 16.67 ms, shown as 16.7.
    world.StepFrames(30);
    EXPECT_EQ(counter.lines(), std::vector<std::string>{"FPS: 60.0 (16.7 ms)"});
    Click({100, 100});
    // The rate stays on the first line and the device information follows it, so the GPU is at
    // index 1.
    ASSERT_EQ(counter.lines().size(), 3u);
    EXPECT_EQ(counter.lines()[1], "GPU: headless");
    Click({100, 100});
    EXPECT_TRUE(counter.lines().empty());
}

TEST_F(DebugFpsCounterTest, NoButtonIsDrawnInAReleaseBuildOrWhenTheSceneHidesIt) {
    struct Case {
        const char* what;
        bool development;
        bool shown;
    };
    const Case cases[] = {{"release build, button asked for", false, true},
                          {"development build, button hidden", true, false},
                          {"release build, button hidden", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        debug->isDevelopment = c.development;
        debug->isShowFPSDebugButon = c.shown;
        // Sampled before the click: an unchanged number four frames later shows that the hidden
        // button costs no GUI drawing, as well as ignoring the press.
        const std::uint64_t drawn = engine::GuiSystem::Of(world).framesDrawn();
        Click({100, 100});
        world.StepFrames(2);
        EXPECT_EQ(debug->debugType, DebugType::Disable);
        EXPECT_EQ(counter.mode(), FrameRateCounterMode::Off);
        EXPECT_EQ(engine::GuiSystem::Of(world).framesDrawn(), drawn) << "nothing drawn at all";
    }
}

TEST_F(DebugFpsCounterTest, TheButtonIsScaledByTheScreensLongerWayInLandscapeAndItsHeightInPortrait) {
    // The 1920x1080 rows tell the two rules apart. Scaled by the width, 1920 / 1080 = 1.78, the
    // button spans about 89 to 267, so (200, 200) hits and (75, 75) misses. Scaled by 1920 / 1920
    // = 1 it would span 50 to 150 and both results would be reversed.
    struct Case {
        int width, height;
        Vec2 click;  // GUI pixels
        bool pressed;
    };
    // Scale 2 puts the button at (100, 100) to (300, 300); scale 1 at (50, 50) to (150, 150).
    const Case cases[] = {{2160, 1080, {290, 290}, true},  {2160, 1080, {60, 60}, false},
                          {1080, 1920, {60, 60}, true},    {1080, 1920, {160, 160}, false},
                          {1080, 3840, {290, 290}, true},  {3840, 3840, {290, 290}, true},
                          {1920, 1080, {200, 200}, true},  {1920, 1080, {75, 75}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at (" << c.click.x << ", " << c.click.y << ")");
        engine::Screen::Of(world).SetSize(c.width, c.height);
        world.StepFrames(1);  // laid out on the new screen
        // The step carries over from row to row, so a hit is recognised by a change and not by a
        // particular value.
        const DebugType before = debug->debugType;
        Click(c.click);
        EXPECT_EQ(debug->debugType != before, c.pressed);
    }
}

TEST_F(DebugFpsCounterAloneTest, WithoutACounterTheErrorNamesTheObjectAndTheButtonStillCycles) {
    // Installed before the component exists, so an error logged during its creation or its first
    // frame is caught.
    engine::LogCapture log;
    DebugFpsCounter& d = Shown(world.CreateObject("Lonely").AddComponent<DebugFpsCounter>());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "DebugFpsCounter on 'Lonely': no FrameRateCounter on its object; the FPS button switches nothing"));
    Click({100, 100});
    EXPECT_EQ(d.debugType, DebugType::FPSOnly);
}

TEST_F(DebugFpsCounterAloneTest, ASecondButtonIsDroppedSoOnePressMovesOneCounter) {
    engine::SceneObject& first = world.CreateObject("First");
    FrameRateCounter& firstCounter = first.AddComponent<FrameRateCounter>();
    DebugFpsCounter& kept = first.AddComponent<DebugFpsCounter>();
    engine::SceneObject& second = world.CreateObject("Second");
    second.AddComponent<FrameRateCounter>();
    DebugFpsCounter& dropped = second.AddComponent<DebugFpsCounter>();
    // Asked before any frame has run: the second component has to give way while it is being
    // added, not at its first update.
    EXPECT_FALSE(dropped.alive());
    Shown(kept);
    EXPECT_EQ(DebugFpsCounter::Instance(), &kept);
    EXPECT_EQ(second.GetComponent<DebugFpsCounter>(), nullptr);
    Click({100, 100});
    // Both buttons would lie under the same click, so a surviving second one would also react to
    // it.
    EXPECT_EQ(kept.debugType, DebugType::FPSOnly);
    EXPECT_EQ(firstCounter.mode(), FrameRateCounterMode::Normal);
}

TEST_F(DebugFpsCounterAloneTest, SceneDataSetsTheButtonAndTheReferenceSize) {
    engine::World& w = world;
    const std::string text = R"({"objects": [{"name": "Loaded", "components": [
        {"type": "FrameRateCounter"},
        {"type": "DebugFpsCounter", "isShowFPSDebugButon": true, "guiScreenSize": [540, 960]}]}]})";
    // The parsed roots are not in the world yet; each is moved into it here, and only then can
    // Find reach them. No frame is run, so the values checked below are the ones the loader wrote.
    for (auto& root : engine::SceneLoader(w).ParseScene(text, "debug.json")) w.Attach(std::move(root));
    const DebugFpsCounter& d = *w.Find("Loaded")->GetComponent<DebugFpsCounter>();
    EXPECT_TRUE(d.isShowFPSDebugButon);
    EXPECT_EQ(d.guiScreenSize, Vec2(540, 960));
}

TEST_F(DebugFpsCounterAloneTest, AReferenceSizeThatIsNotAboveZeroIsNamedAndTheButtonDrawnUnscaled) {
    engine::SceneObject& o = world.CreateObject("Zero");
    o.AddComponent<FrameRateCounter>();
    DebugFpsCounter& made = o.AddComponent<DebugFpsCounter>();
    // Set before Shown runs the first frame, so the component never gets a usable size to scale
    // by. The click at (60, 60) then hits the unscaled button, which spans 50 to 150, and would
    // miss one drawn at scale 2.
    made.guiScreenSize = {0, 0};
    engine::LogCapture log;
    DebugFpsCounter& d = Shown(made);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "DebugFpsCounter on 'Zero': guiScreenSize"));
    Click({60, 60});
    EXPECT_EQ(d.debugType, DebugType::FPSOnly);
}

}  // namespace
