// The steering cue as a player sees it on the real InGame scene: while the finger drags, a ring
// where it came down and a knob toward it, held to the ring, both drawn over the match; gone
// when the finger lifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/OffscreenFrames.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/ImageBuffer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/characters/Joystick.h"
#include "game/characters/PlayerController.h"
#include "game/match/InGameController.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace joystick_cue_test {

using namespace engine;
using Status = game::InGameConstant::InGameStatus;

constexpr int kWidth = 1080;  // the phone's screen
constexpr int kHeight = 1920;
constexpr Vec2 kDown{540, 520};

class JoystickCueTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFolder store{"splat-joystick-cue"};
    World world{testing_support::TestOptions(1)};
    app::OffscreenFrames frames{kWidth, kHeight};
    ScriptedInput* input = nullptr;
    game::InGameController* controller = nullptr;
    game::Joystick* joystick = nullptr;

    void SetUp() override {
        frames.Attach(world);
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        InputState::Of(world).SetSource(std::move(source));
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        ASSERT_TRUE(controller && controller->GetPlayerController());
        joystick = controller->GetPlayerController()->joystickScript.Get();
        ASSERT_NE(joystick, nullptr);
        ASSERT_TRUE(joystick->ring && joystick->knob);
        for (int i = 0; i < 120 && controller->GetGameStatus() != Status::Play; ++i) world.StepFrames(1);
        ASSERT_EQ(controller->GetGameStatus(), Status::Play);
    }

    // One frame stepped and drawn; the picture of it.
    ImageBuffer Drawn() {
        frames.NextFrame(world);
        return frames.LastFrame();
    }
    static Color Pixel(const ImageBuffer& image, Vec2 at) {
        return image.GetPixel(static_cast<int>(at.x), image.height() - 1 - static_cast<int>(at.y));
    }
    static float Lo(const ImageBuffer& image, Vec2 at) {
        const Color c = Pixel(image, at);
        return std::min({c.r, c.g, c.b});
    }
    static float Hi(const ImageBuffer& image, Vec2 at) {
        const Color c = Pixel(image, at);
        return std::max({c.r, c.g, c.b});
    }
    // The cue's look at `at`: its translucent white there (the match shows through a little),
    // with its dark rim within `reach` pixels both ways along `direction`. Neither the stage's
    // greys nor its paint have a light band between two dark rims.
    static bool CueAt(const ImageBuffer& image, Vec2 at, Vec2 direction, float reach) {
        if (Lo(image, at) < 0.78f) return false;
        bool before = false, after = false;
        for (float d = 1; d <= reach; d += 1) {
            before = before || Hi(image, at - direction * d) < 0.4f;
            after = after || Hi(image, at + direction * d) < 0.4f;
        }
        return before && after;
    }
    // The knob: its disc is a little under half of its picture's width across.
    bool KnobAt(const ImageBuffer& image, Vec2 centre) const {
        return CueAt(image, centre, {1, 0}, joystick->knob->ScreenRect().width * 0.45f);
    }
    // The ring's stroke crosses the line from `centre` along `direction` near `radius`.
    static bool RingCrosses(const ImageBuffer& image, Vec2 centre, Vec2 direction, float radius) {
        for (float t = radius - 4; t <= radius + 4; t += 1)
            if (CueAt(image, centre + direction * t, direction, 14)) return true;
        return false;
    }

    Vec2 RingCentre() const { return joystick->ring->ScreenRect().center(); }
    Vec2 KnobCentre() const { return joystick->knob->ScreenRect().center(); }
    bool Listed(const UIRect& element) {
        for (const UIDrawList::Item& item : UISystem::Of(world).DrawList())
            if (&item.graphic->sceneObject() == &element.sceneObject()) return true;
        return false;
    }
};

TEST_F(JoystickCueTest, TheRingSitsWhereTheFingerCameDownAndTheKnobFollowsItToTheRim) {
    // The radius is in the units of the cue's canvas, which is fitted to the screen as the HUD is.
    const Canvas* canvas = joystick->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    const float radius = joystick->radius * canvas->scaleFactor;
    ASSERT_GT(radius, 0);
    EXPECT_FALSE(Listed(*joystick->ring));
    input->Add(InputEvent::MouseDown(0, kDown));
    world.StepFrames(2);  // the next physics step has seen the touch begin

    struct Case {
        const char* what;
        Vec2 finger;
        Vec2 knob;  // from the ring's centre
    };
    const Vec2 far = Vec2(90, 220) * (radius / glm::length(Vec2(90, 220)));
    const Case cases[] = {{"on the down point", kDown, {0, 0}},
                          {"within the ring", kDown + Vec2(-30, 40), {-30, 40}},
                          {"past the ring: held to its rim", kDown + Vec2(90, 220), far},
                          {"back and down", kDown + Vec2(0, -radius * 3), {0, -radius}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input->Add(InputEvent::MouseMove(c.finger));
        world.StepFrames(2);
        const ImageBuffer picture = Drawn();
        ASSERT_TRUE(Listed(*joystick->ring) && Listed(*joystick->knob));
        EXPECT_NEAR(RingCentre().x, kDown.x, 0.5f);
        EXPECT_NEAR(RingCentre().y, kDown.y, 0.5f);
        EXPECT_NEAR(KnobCentre().x, kDown.x + c.knob.x, 0.5f);
        EXPECT_NEAR(KnobCentre().y, kDown.y + c.knob.y, 0.5f);
        EXPECT_LE(glm::distance(KnobCentre(), RingCentre()), radius + 0.5f);
        EXPECT_LE(radius, joystick->ring->ScreenRect().width / 2) << "the rim lies inside the ring's picture";

        // Drawn: the knob's white at its centre, and the ring's stroke where it lies away from
        // the knob, around a centre that shows the match through it.
        EXPECT_TRUE(KnobAt(picture, KnobCentre()));
        const Vec2 away = glm::length(c.knob) > 1 ? -glm::normalize(c.knob) : Vec2(-1, 0);
        EXPECT_TRUE(RingCrosses(picture, kDown, away, radius));
        if (glm::length(c.knob) > radius / 2) {
            EXPECT_FALSE(KnobAt(picture, kDown)) << "the ring is open in its middle";
        }
    }

    const Vec2 knobAt = KnobCentre();
    input->Add(InputEvent::MouseUp(0, kDown + Vec2(0, -radius * 3)));
    world.StepFrames(2);
    const ImageBuffer after = Drawn();
    EXPECT_FALSE(joystick->sceneObject().activeInHierarchy());
    EXPECT_FALSE(Listed(*joystick->ring) || Listed(*joystick->knob));
    EXPECT_FALSE(KnobAt(after, knobAt));
    for (const Vec2 direction : {Vec2(-1, 0), Vec2(1, 0), Vec2(0, 1)})
        EXPECT_FALSE(RingCrosses(after, kDown, direction, radius));
}

}  // namespace joystick_cue_test
