/*
 * Steps small worlds frame by frame and checks when the GUI pass runs, which presses a button
 * reports, how the scale acts and what is drawn. A test queues mouse or finger events in a
 * ScriptedInput that the world's InputState owns, then runs frames. The components here issue
 * their controls from OnGUI and write down what came back, and the test compares those records or
 * reads the GuiSystem directly. Input counts y from the bottom and the GUI from the top, so points
 * pass through In() first.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Writes down when the world calls it and whether the GUI pass was open for its OnGUI.
class PhaseLog : public Component {
public:
    // Has to be set before the first frame is stepped, because the callbacks use it without a
    // check.
    std::vector<std::string>* log = nullptr;
    void Awake() override { GuiSystem::Of(world()); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
    void OnGUI() override { log->push_back(GuiSystem::Of(world()).inPass() ? "OnGUI in pass" : "OnGUI outside a pass"); }
};

// Puts the draw phase into the same log as PhaseLog, so that one list shows the order of the two.
class DrawLog final : public WorldSystem {
public:
    explicit DrawLog(std::vector<std::string>& log) : log_(log) {}
    void Draw() override { log_.push_back("Draw"); }

private:
    std::vector<std::string>& log_;
};

// One button; the frames in which it reported a press.
class TestButton : public Component {
public:
    // In GUI pixels as x, y, width and height: it covers x from 100 to 300 and y from 100 to 200.
    Rect area{100, 100, 200, 100};
    float scale = 1;
    bool draw = true;
    // A press reported from Update would add a 0 here, so the tests' checks on size or content
    // would catch it.
    std::vector<std::uint64_t> pressedIn;
    void Awake() override { GuiSystem::Of(world()); }
    void Update() override {
        // Outside the pass a button is neither drawn nor pressed.
        if (GuiSystem::Of(world()).Button("Update", area)) pressedIn.push_back(0);
    }
    void OnGUI() override {
        if (!draw) return;
        GuiSystem& gui = GuiSystem::Of(world());
        // The scale has to be set before the button is issued, and the reset below keeps it from
        // the controls that other components issue later in the same pass.
        gui.SetScale(scale);
        // ImGui does not show the part of a label from ## on, but it still counts towards the
        // control's identity.
        if (gui.Button("Press ## me", area)) pressedIn.push_back(time().frameCount());
        gui.ResetTransform();
    }
};

// A panel that a test shows and hides.
class TestPanel : public Component {
public:
    bool show = false;
    std::vector<std::string> lines{"a panel"};
    void Awake() override { GuiSystem::Of(world()); }
    void OnGUI() override {
        if (show) GuiSystem::Of(world()).TextPanel("TestPanel", {0, 0}, {0, 0}, lines);
    }
};

class GuiSystemTest : public ::testing::Test {
protected:
    // The height In() flips against, so it must match the screen size set in SetUp: the GUI point
    // (150, 150) becomes the input point (150, 1770).
    static constexpr int kHeight = 1920;
    World world{testing_support::TestOptions()};
    // Does not own the source: InputState does, so this is valid only while that source stays in
    // place.
    ScriptedInput* script = nullptr;

    void SetUp() override {
        Screen::Of(world).SetSize(1080, kHeight);
        auto source = std::make_unique<ScriptedInput>();
        // The pointer is taken before the move, since the unique_ptr is empty afterwards.
        script = source.get();
        InputState::Of(world).SetSource(std::move(source));
    }
    // A point given in GUI pixels (from the top-left) as the input has it (from the bottom-left).
    static Vec2 In(float x, float y) { return {x, static_cast<float>(kHeight) - y}; }
    TestButton& MakeButton() { return world.CreateObject("Button").AddComponent<TestButton>(); }
};

TEST_F(GuiSystemTest, OnGuiRunsOncePerFrameInsideThePassAfterLateUpdateAndBeforeDrawing) {
    std::vector<std::string> log;
    world.CreateObject("Logged").AddComponent<PhaseLog>().log = &log;
    PhaseLog& off = world.CreateObject("Disabled").AddComponent<PhaseLog>();
    off.log = &log;
    // Disabled before any frame runs, yet it has the log, so a callback that reached it would show
    // up as an extra entry.
    off.SetEnabled(false);
    world.AddSystem<DrawLog>(log);
    world.StepFrames(3);
    const std::vector<std::string> frame{"LateUpdate", "OnGUI in pass", "Draw"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(GuiSystem::Of(world).inPass()) << "closed between frames";
}

TEST_F(GuiSystemTest, APressAndReleaseOnAButtonIsReportedInTheFrameOfTheRelease) {
    TestButton& button = MakeButton();
    world.StepFrames(2);  // the button has been laid out once before the press
    // Without a second argument the event falls into the next frame stepped; the 1 on the release
    // puts it one frame later.
    script->Add(InputEvent::MouseDown(0, In(150, 150)));
    script->Add(InputEvent::MouseUp(0, In(160, 140)), 1);
    world.StepFrame(world.project().headlessFrameTime);
    // Read after the step, so it is the number of the frame that took the press; the release
    // follows in pressFrame + 1.
    const std::uint64_t pressFrame = world.time().frameCount();
    EXPECT_TRUE(button.pressedIn.empty()) << "held down, not yet pressed";
    world.StepFrames(3);
    EXPECT_EQ(button.pressedIn, std::vector<std::uint64_t>{pressFrame + 1});
}

TEST_F(GuiSystemTest, OnlyAPressThatBeginsAndEndsOnTheButtonCounts) {
    struct Case {
        const char* what;
        std::vector<InputEvent> events;  // one a frame
        bool pressed;
    };
    // The points sit on either side of the button's edges: (110, 110) and (290, 190) are inside
    // 100 to 300 by 100 to 200, while x = 350 and x = 50 are outside.
    const Case cases[] = {
        {"down and up inside", {InputEvent::MouseDown(0, In(110, 110)), InputEvent::MouseUp(0, In(290, 190))}, true},
        {"up outside", {InputEvent::MouseDown(0, In(150, 150)), InputEvent::MouseUp(0, In(350, 150))}, false},
        {"down outside, up inside",
         {InputEvent::MouseDown(0, In(50, 150)), InputEvent::MouseMove(In(150, 150)), InputEvent::MouseUp(0, In(150, 150))},
         false},
        {"a finger's tap", {InputEvent::FingerDown(0, In(150, 150)), InputEvent::FingerUp(0, In(150, 150))}, true},
        {"a cancelled finger", {InputEvent::FingerDown(0, In(150, 150)), InputEvent::FingerCancel(0, In(150, 150))}, false},
        {"the right button", {InputEvent::MouseDown(1, In(150, 150)), InputEvent::MouseUp(1, In(150, 150))}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world of its own for each case, so that a press left half done in one cannot reach the
        // next.
        World w{testing_support::TestOptions()};
        Screen::Of(w).SetSize(1080, kHeight);
        auto source = std::make_unique<ScriptedInput>();
        // Event i falls into frame i + 1, which leaves frame 0 free for the button to be laid out.
        // Two events use frames 1 and 2, and the size + 3 = 5 frames run below leave two more for
        // a late or repeated press to show.
        for (std::size_t i = 0; i < c.events.size(); ++i) source->Add(c.events[i], static_cast<int>(i) + 1);
        InputState::Of(w).SetMouseIsFinger(false);
        InputState::Of(w).SetSource(std::move(source));
        TestButton& button = w.CreateObject("Button").AddComponent<TestButton>();
        w.StepFrames(static_cast<int>(c.events.size()) + 3);
        EXPECT_EQ(button.pressedIn.size(), c.pressed ? 1u : 0u);
    }
}

TEST_F(GuiSystemTest, OtherControlsComingAndGoingLeaveAButtonsPressBe) {
    // The panel draws before the button in every pass.
    struct Case {
        const char* what;
        // Whether the panel shows in the two frames before the press, in the frame of the press
        // and in the frame of the release.
        bool shownBefore, shownAtDown, shownAtUp;
    };
    const Case cases[] = {{"appears with the press", false, true, true},
                          {"appears with the release", false, false, true},
                          {"goes with the press", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPanel& panel = world.CreateObject("Panel").AddComponent<TestPanel>();
        TestButton& button = MakeButton();
        panel.show = c.shownBefore;
        world.StepFrames(2);
        script->Add(InputEvent::MouseDown(0, In(150, 150)));
        // Set before the step, so the panel changes in the very frame that takes the press.
        panel.show = c.shownAtDown;
        world.StepFrames(1);
        script->Add(InputEvent::MouseUp(0, In(150, 150)));
        panel.show = c.shownAtUp;
        world.StepFrames(1);
        // The last frame stepped was that of the release, so this demands exactly one press, in
        // that frame.
        EXPECT_EQ(button.pressedIn, std::vector<std::uint64_t>{world.time().frameCount()});
        // Both objects go before the next case, or the old button would still lie under the same
        // point.
        world.Destroy(panel.sceneObject());
        world.Destroy(button.sceneObject());
        world.StepFrames(1);
    }
}

TEST_F(GuiSystemTest, TheScaleGrowsControlsAboutTheTopLeftCorner) {
    struct Case {
        Vec2 at;  // GUI pixels
        bool pressed;
    };
    // The button (100, 100, 200, 100) at scale 2 covers (200, 200) to (600, 400).
    const Case cases[] = {{{210, 210}, true}, {{590, 390}, true}, {{150, 150}, false}, {{610, 300}, false}};
    // Dividing by the scale gives the place in the button's own area: (590, 390) becomes (295,
    // 195), inside, and (610, 300) becomes (305, 150), outside. (150, 150) would hit the unscaled
    // button but becomes (75, 75), which shows that the corner moves as well as the size.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.at.x << ", " << c.at.y << ")");
        TestButton& button = MakeButton();
        button.scale = 2;
        world.StepFrames(2);
        script->Add(InputEvent::MouseDown(0, In(c.at.x, c.at.y)));
        script->Add(InputEvent::MouseUp(0, In(c.at.x, c.at.y)), 1);
        world.StepFrames(3);
        EXPECT_EQ(button.pressedIn.size(), c.pressed ? 1u : 0u);
        world.Destroy(button.sceneObject());
        world.StepFrames(1);
    }
}

TEST_F(GuiSystemTest, TheDrawListsOfAScaledButtonLieInItsScaledArea) {
    TestButton& button = MakeButton();
    // From 50 to 150 on both axes, which scale 2 turns into 100 to 300.
    button.area = {50, 50, 100, 100};
    button.scale = 2;
    world.StepFrames(1);
    const GuiSystem& gui = GuiSystem::Of(world);
    const ImDrawData* data = gui.drawData();
    // Asserted rather than expected, because the lines below dereference it.
    ASSERT_NE(data, nullptr);
    ASSERT_GT(data->TotalVtxCount, 0);
    EXPECT_EQ(gui.displaySize(), Vec2(1080, 1920));
    // The bounds start inside out, so the first vertex replaces both. They take in the vertices of
    // all draw lists, so anything drawn away from the button would widen them and fail the test.
    ImVec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
    for (int n = 0; n < data->CmdListsCount; ++n)
        for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer) {
            lo = ImVec2(std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y));
            hi = ImVec2(std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y));
        }
    // Anti-aliased edges reach a pixel beyond the filled rectangle.
    EXPECT_NEAR(lo.x, 100, 1.5f);
    EXPECT_NEAR(lo.y, 100, 1.5f);
    EXPECT_NEAR(hi.x, 300, 1.5f);
    EXPECT_NEAR(hi.y, 300, 1.5f);
}

TEST_F(GuiSystemTest, APassThatDrawsNothingBuildsNoGuiFrame) {
    TestButton& button = MakeButton();
    button.draw = false;
    world.StepFrames(3);
    const GuiSystem& gui = GuiSystem::Of(world);
    EXPECT_EQ(gui.framesDrawn(), 0u);
    EXPECT_EQ(gui.drawData(), nullptr);
    EXPECT_EQ(gui.fontImage().pixels, nullptr) << "not even a font is made";

    button.draw = true;
    world.StepFrames(2);
    // Only the two frames that drew are counted, not the three empty ones before.
    EXPECT_EQ(gui.framesDrawn(), 2u);
    EXPECT_NE(gui.drawData(), nullptr);
    EXPECT_NE(gui.fontImage().pixels, nullptr);

    button.draw = false;
    world.StepFrames(1);
    // The count stays while the draw data goes: an empty pass adds no frame and also withdraws the
    // previous lists.
    EXPECT_EQ(gui.framesDrawn(), 2u);
    EXPECT_EQ(gui.drawData(), nullptr) << "the last frame's lists are not drawn again";
}

TEST_F(GuiSystemTest, ButtonsOutsideThePassAreNotDrawnAndNeverPressed) {
    TestButton& button = MakeButton();
    // With OnGUI silent, the call in Update is the only one left, and the tap below lands right on
    // its area.
    button.draw = false;
    world.StepFrames(1);
    script->Add(InputEvent::MouseDown(0, In(150, 150)));
    script->Add(InputEvent::MouseUp(0, In(150, 150)), 1);
    world.StepFrames(3);
    EXPECT_TRUE(button.pressedIn.empty());
    EXPECT_EQ(GuiSystem::Of(world).framesDrawn(), 0u);
}

TEST_F(GuiSystemTest, AScaleThatIsNotANumberAboveZeroIsRefusedAndEveryPassStartsAtOne) {
    GuiSystem& gui = GuiSystem::Of(world);
    gui.SetScale(3);
    {
        // Captures only the four refused calls, one error for each, and ends before the frame is
        // stepped.
        LogCapture log;
        for (const float refused : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
            gui.SetScale(refused);
        EXPECT_EQ(log.Count(LogLevel::Error), 4);
    }
    // A refused value leaves the last good one in force.
    EXPECT_FLOAT_EQ(gui.scale(), 3);
    // No component here sets a scale, so the 1 read below comes from the pass itself.
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(gui.scale(), 1) << "a scale left set does not reach the next frame";
}

TEST_F(GuiSystemTest, AFontThatCannotBeReadIsNamedAndTheGuiWorksWithImGuisOwn) {
    testing_support::TempFolder folder("gui-font");
    const std::filesystem::path notAFont = folder.path() / "notes.ttf";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // world reads it.
    std::ofstream(notAFont) << "these are not the glyphs you are looking for";
    // One path that was never written and one file that exists but holds no font; both must end in
    // the same message.
    for (const std::filesystem::path& file : {folder.path() / "missing.ttf", notAFont}) {
        SCOPED_TRACE(file.string());
        World w{testing_support::TestOptions()};
        Screen::Of(w).SetSize(1080, kHeight);
        auto source = std::make_unique<ScriptedInput>();
        source->Add(InputEvent::MouseDown(0, In(150, 150)), 2);
        source->Add(InputEvent::MouseUp(0, In(150, 150)), 3);
        InputState::Of(w).SetSource(std::move(source));
        // Named before the first step, since the font is made only once a frame draws something.
        GuiSystem::Of(w).SetFontFile(file);
        TestButton& button = w.CreateObject("Button").AddComponent<TestButton>();
        LogCapture log;
        w.StepFrames(6);
        // Six frames draw with the bad font, yet the error comes once and not per frame.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "GUI pass: the font '" + file.string() +
                                                      "' cannot be read; ImGui's own font is used"));
        EXPECT_EQ(button.pressedIn.size(), 1u);
        EXPECT_NE(GuiSystem::Of(w).fontImage().pixels, nullptr);
    }
}

TEST_F(GuiSystemTest, TwoWorldsKeepTheirOwnGui) {
    TestButton& first = MakeButton();
    World other{testing_support::TestOptions()};
    TestButton& second = other.CreateObject("Button").AddComponent<TestButton>();
    // ImGui works on one current context at a time, so the worlds are stepped in turn to show that
    // neither disturbs the other's controls.
    world.StepFrames(2);
    other.StepFrames(2);
    // This script feeds only the fixture's world; the other world has a button at the same place
    // and must not see the tap.
    script->Add(InputEvent::MouseDown(0, In(150, 150)));
    script->Add(InputEvent::MouseUp(0, In(150, 150)), 1);
    for (int i = 0; i < 3; ++i) {
        world.StepFrames(1);
        other.StepFrames(1);
    }
    EXPECT_EQ(first.pressedIn.size(), 1u);
    EXPECT_TRUE(second.pressedIn.empty());
    EXPECT_NE(GuiSystem::Of(world).fontImage().serial, GuiSystem::Of(other).fontImage().serial);
}

}  // namespace
