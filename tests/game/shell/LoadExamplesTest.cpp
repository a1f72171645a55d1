/*
 * Checks when LoadExamples swaps the scene and what it does with a name it cannot load. A call
 * from outside a frame takes effect before it returns, while one made from a component's Update
 * waits for the end of that frame. After a failed load the menu scene has to remain, which the
 * tests see by finding the same menu object again.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/shell/LoadExamples.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Calls LoadExample from its Update when asked to, as a button's handler would in a frame.
class FrameCaller : public Component {
public:
    std::string level;
    bool call = false;
    void Update() override {
        if (!call) return;
        // Cleared before the call, so one request gives one load however many frames follow.
        call = false;
        GetComponent<game::LoadExamples>()->LoadExample(level);
    }
};

// The members are initialised in this order and each builds on those above it. Once a scene has
// been loaded, the three references point at destroyed objects, so a test may use them again only
// after a failed load.
class LoadExamplesTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& menu = world.CreateObject("Examples");
    game::LoadExamples& examples = menu.AddComponent<game::LoadExamples>();
    FrameCaller& caller = menu.AddComponent<FrameCaller>();
};

TEST_F(LoadExamplesTest, OutsideAFrameTheSceneIsReplacedAtOnce) {
    examples.LoadExample("Sample");
    EXPECT_EQ(world.sceneName(), "Sample");
    EXPECT_EQ(world.Find("Examples"), nullptr);
    EXPECT_NE(world.Find("Turntable"), nullptr);
}

TEST_F(LoadExamplesTest, DuringAFrameTheSceneIsReplacedAtItsEnd) {
    world.StepFrames(1);
    caller.level = "Sample";
    caller.call = true;
    // The number the very next frame will have. Finding the new scene at that count shows that the
    // swap fell within the calling frame and not one later.
    const std::uint64_t frame = world.time().frameCount() + 1;
    world.StepFrames(1);
    EXPECT_EQ(world.time().frameCount(), frame);
    EXPECT_EQ(world.sceneName(), "Sample");
    EXPECT_EQ(world.Find("Examples"), nullptr);
}

TEST_F(LoadExamplesTest, ASceneThatIsNotThereIsAnErrorAndTheCurrentSceneStays) {
    // Both passes share one world: the second can use `caller` and `menu` only because the first
    // failed load left them alone.
    for (const bool inFrame : {false, true}) {
        SCOPED_TRACE(inFrame ? "in a frame" : "outside a frame");
        LogCapture log;
        if (inFrame) {
            caller.level = "NoSuchExample";
            caller.call = true;
            world.StepFrames(1);
        } else {
            examples.LoadExample("NoSuchExample");
        }
        EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "NoSuchExample"));
        EXPECT_EQ(world.Find("Examples"), &menu);
    }
}

TEST_F(LoadExamplesTest, AnEmptyNameIsAnErrorNamingTheLoader) {
    LogCapture log;
    caller.call = true;  // level left empty
    world.StepFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LoadExamples on 'Examples': no scene name given"));
    EXPECT_EQ(world.Find("Examples"), &menu);
}

}  // namespace
