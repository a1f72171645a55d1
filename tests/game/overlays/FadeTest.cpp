#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/overlays/Fade.h"
#include "game/overlays/OverlayGroup.h"
#include "game/overlays/SceneFader.h"
#include "tests/game/overlays/OverlayFixture.h"

using namespace engine;
using game::Fade;
using game::OverlayContainer;
using game::OverlayGroup;
using game::OverlayObject;

namespace {

// The group on an overlay canvas, with a full-screen Fade template whose cover is its own image.
class FadeTest : public overlay_testing::OverlayFixture {
protected:
    // Listener names in the order they ran, so a test can check order, repeats and silence
    // together.
    std::vector<const char*> heard;

    void SetUp() override {
        OverlayFixture::SetUp();
        MakeGroup();
        // The cover image sits on the template's own object, and the live copy must end up with
        // its own image instead of this one.
        Fade& fade = FullScreen<Fade>("Fade", *shelf);
        fade.fadeImage = Ref<Image>(&fade.sceneObject().AddComponent<Image>());
        container->Templates = {Ref<OverlayObject>(&fade)};
        group->Add(container);
    }

    Fade::Listener Note(const char* what) {
        return [this, what] { heard.push_back(what); };
    }
    float Alpha(const Fade& fade) const { return fade.fadeImage->color.a; }
};

TEST_F(FadeTest, AFadeOutCoversTheScreenOverTheDefaultDurationAndStays) {
    Fade* fade = Fade::FadeOut(Note("out"));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(Fade::Exist());
    EXPECT_EQ(fade->fadeImage->color, (Color{0, 0, 0, 0}));
    EXPECT_EQ(fade->fadeCount(), 1);
    // A frame is 0.02 seconds here, so the default fade of 25 frames lasts 0.5 seconds: still
    // short of full cover after 24, complete on the next.
    Frame(24);
    EXPECT_LT(Alpha(*fade), 1.0f);
    EXPECT_TRUE(heard.empty());
    Frame();
    EXPECT_FLOAT_EQ(Alpha(*fade), 1.0f);
    EXPECT_EQ(heard, (std::vector<const char*>{"out"}));
    Frame(100);
    EXPECT_EQ(group->Get<Fade>(), fade);
    EXPECT_FLOAT_EQ(Alpha(*fade), 1.0f);
}

// With duration 0 the whole fade happens inside the call. The returned pointer may be read only
// because no frame has run since.
TEST_F(FadeTest, AnInstantFadeInRunsItsListenerAndRemovesTheCoverBeforeReturning) {
    Fade* fade = Fade::FadeIn(Note("in"), false, 0);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(heard, (std::vector<const char*>{"in"}));
    EXPECT_FALSE(Fade::Exist());
    EXPECT_FALSE(fade->sceneObject().alive());  // gone from lookups at once, freed at the frame's end
}

// A repeat in the same direction and colour does not restart the fade, so the count stays 1. The
// first listener still waits for frame 10 + 15 = 25.
TEST_F(FadeTest, TheSameFadeAgainFinishesAtOnceAndTheRunningOneGoesOn) {
    Fade* fade = Fade::FadeOut(Note("first"));
    Frame(10);
    EXPECT_EQ(Fade::FadeOut(Note("second")), fade);
    EXPECT_EQ(heard, (std::vector<const char*>{"second"}));
    EXPECT_EQ(fade->fadeCount(), 1);
    Frame(15);
    EXPECT_EQ(heard, (std::vector<const char*>{"second", "first"}));
    EXPECT_FLOAT_EQ(Alpha(*fade), 1.0f);
}

TEST_F(FadeTest, AFadeInDuringAFadeOutDropsItsListenerAndFadesFromFullCover) {
    Fade* fade = Fade::FadeOut(Note("out"));
    Frame(10);
    EXPECT_EQ(Fade::FadeIn(Note("in"), false, 0.2f), fade);
    EXPECT_FLOAT_EQ(Alpha(*fade), 1.0f);
    EXPECT_TRUE(fade->isIn());
    Frame(9);
    EXPECT_TRUE(Fade::Exist());
    EXPECT_GT(Alpha(*fade), 0.0f);
    Frame();
    EXPECT_EQ(heard, (std::vector<const char*>{"in"}));
    EXPECT_FALSE(Fade::Exist());
    Frame(30);
    EXPECT_EQ(heard, (std::vector<const char*>{"in"}));
}

// An instant fade takes the cover where it asks at once and leaves a running fade to finish:
// the running one still hears of its end on its own frame, 0.5 s after it began.
TEST_F(FadeTest, AnInstantFadeLetsTheRunningFadeFinishAndRunItsListener) {
    Fade* fade = Fade::FadeOut(Note("out"));
    Frame(10);
    EXPECT_EQ(Fade::WhiteOut(Note("white"), 0), fade);
    EXPECT_EQ(heard, (std::vector<const char*>{"white"}));
    EXPECT_EQ(fade->fadeImage->color, (Color{1, 1, 1, 1}));
    Frame(14);
    EXPECT_EQ(heard, (std::vector<const char*>{"white"}));
    Frame();
    EXPECT_EQ(heard, (std::vector<const char*>{"white", "out"}));
    EXPECT_TRUE(Fade::Exist()) << "a fade out leaves the cover";
    EXPECT_FLOAT_EQ(Alpha(*fade), 1.0f);
}

// A scene change behind the fade goes through when an instant fade comes while the picture
// fades out: the new scene is asked for when the cover is complete, then the cover goes away.
TEST_F(FadeTest, ASceneChangeGoesThroughAnInstantFadeAndTheCoverGoes) {
    int loads = 0;
    ASSERT_TRUE(game::SceneFader::FadeToScene([&loads] { ++loads; }));
    Frame(10);
    Fade::WhiteOut({}, 0);
    Frame(14);
    EXPECT_EQ(loads, 0);
    Frame();
    EXPECT_EQ(loads, 1);
    Frame(game::SceneFader::kCoveredFrames + 1 + 25);
    EXPECT_FALSE(Fade::Exist()) << "the new scene faded in";
    EXPECT_FALSE(game::SceneFader::IsChanging());
}

// Another colour counts as a different fade even in the same direction, so the same object is used
// again, alpha returns to 0 and the count rises to 2.
TEST_F(FadeTest, AWhiteFadeOutAfterABlackOneRestartsFromClearWhite) {
    Fade* fade = Fade::FadeOut({}, false, 0);
    EXPECT_EQ(fade->fadeImage->color, (Color{0, 0, 0, 1}));
    EXPECT_EQ(Fade::WhiteOut(Note("white")), fade);
    EXPECT_EQ(fade->fadeImage->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(fade->fadeCount(), 2);
    EXPECT_TRUE(fade->isWhite());
    Frame(25);
    EXPECT_EQ(fade->fadeImage->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(heard, (std::vector<const char*>{"white"}));
}

TEST_F(FadeTest, DismissEndsTheFadeWithoutItsListener) {
    Fade* fade = Fade::FadeOut(Note("out"));
    // The Ref outlives the object and turns empty, whereas the fade pointer must not be used once
    // frames have run.
    const Ref<SceneObject> object(&fade->sceneObject());
    Frame(5);
    Fade::Dismiss();
    EXPECT_FALSE(Fade::Exist());
    Frame(30);
    EXPECT_FALSE(object);
    EXPECT_TRUE(heard.empty());
    Fade::Dismiss();  // none live: nothing happens
}

TEST_F(FadeTest, WithoutATemplateTheListenerStillRunsAndTheWarningSaysWhy) {
    // The group shares this container, so clearing it works even after Add.
    container->Templates.clear();
    LogCapture log;
    EXPECT_EQ(Fade::FadeOut(Note("out")), nullptr);
    EXPECT_EQ(heard, (std::vector<const char*>{"out"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Fade: no Fade overlay template in the overlay containers"));
}

}  // namespace
