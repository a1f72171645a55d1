// The title as a player sees it: the executable's off-screen frames of the Title scene, driven by
// a finger through the UI, looked at by colour regions. The question's dialog open over a dimmed
// title, the answer on screen afterwards, and the fade's dark cover at a pinned frame on the way
// to "Game".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameRun.h"
#include "app/OffscreenFrames.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/Text.h"
#include "game/dialogs/DialogManager.h"
#include "game/overlays/Fade.h"
#include "game/overlays/OverlayGroup.h"
#include "support/TempFolder.h"

namespace title_screenshot_test {

using engine::Color;

constexpr int kWidth = 270;  // a quarter of the phone's screen on each side
constexpr int kHeight = 480;

// The frames the finger acts on (counted from 1, the first frame run) and the frames looked at.
constexpr int kTapDialog = 20;   // pressed in the next frame, released (clicked) in the one after
constexpr int kDialogOpen = 52;  // well after the 0.2 s opening
constexpr int kTapYes = 60;
constexpr int kAnswered = 90;    // the 0.15 s closing is over
constexpr int kTapStart = 90;
constexpr int kFadeClick = kTapStart + 2;  // the fade's first frame
constexpr int kFadeFrames = 30;            // half a second of 1/60 s frames
constexpr int kMidFade = kFadeClick + 7;   // the fade's eighth frame
constexpr int kCovered = kFadeClick + kFadeFrames - 1;  // the last frame drawn before the load
constexpr int kLastFrame = kCovered + 2;

// The title's sky (#CFE3F0), the dialog's dimmed backdrop over it (its dark colour at 0.6), and
// the panel.
const Color kSky{0xCF / 255.0f, 0xE3 / 255.0f, 0xF0 / 255.0f, 1};
const Color kBackdropInk{0.05f, 0.05f, 0.08f, 1};
const Color kPanel{0.96f, 0.95f, 0.92f, 1};
const Color kYes{0.2f, 0.75f, 0.9f, 1};
const Color kNo{0.9f, 0.35f, 0.4f, 1};
const Color kAnswerYellow{0xF0 / 255.0f, 0xE4 / 255.0f, 0x42 / 255.0f, 1};

Color Mix(const Color& under, const Color& over, float alpha) {
    return {under.r + (over.r - under.r) * alpha, under.g + (over.g - under.g) * alpha,
            under.b + (over.b - under.b) * alpha, 1};
}
bool Near(const Color& c, const Color& want, float tolerance = 0.03f) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}
// The tweens' default out-quad ease after `frames` of the fade's frames.
float Eased(int frames) {
    const float t = static_cast<float>(frames) / kFadeFrames;
    return 1 - (1 - t) * (1 - t);
}

// A screen area in pixels from the bottom-left, as the world's rectangles are.
struct ScreenArea {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1 and y1 excluded
    static ScreenArea Of(const engine::Rect& r) {
        return {static_cast<int>(std::ceil(r.x)), static_cast<int>(std::ceil(r.y)),
                static_cast<int>(std::floor(r.x + r.width)), static_cast<int>(std::floor(r.y + r.height))};
    }
    int size() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

// One frame as drawn, with where the world has the named UI objects and the cover's alpha.
struct TitleLook {
    int frame = 0;
    engine::ImageBuffer picture;
    std::map<std::string, ScreenArea> areas;
    float coverAlpha = -1;  // -1: no cover

    Color Pixel(int x, int y) const { return picture.GetPixel(x, picture.height() - 1 - y); }
    template <class Test>
    int Count(const ScreenArea& a, Test&& test) const {
        int n = 0;
        for (int y = std::max(a.y0, 0); y < std::min(a.y1, picture.height()); ++y)
            for (int x = std::max(a.x0, 0); x < std::min(a.x1, picture.width()); ++x)
                if (test(Pixel(x, y))) ++n;
        return n;
    }
    bool Has(const char* name) const { return areas.count(name) == 1; }
};

// The off-screen frames, with a finger that taps the title's objects where the world has them.
class TitleFrames final : public app::FrameDriver {
public:
    TitleFrames() : frames_(kWidth, kHeight) {}

    void Attach(engine::World& world) override {
        frames_.Attach(world);
        auto source = std::make_unique<engine::ScriptedInput>();
        finger_ = source.get();
        engine::InputState::Of(world).SetSource(std::move(source));
    }
    bool NextFrame(engine::World& world) override {
        if (frame_ == kTapDialog) Tap(world, "Dialog");
        if (frame_ == kTapYes) Tap(world, "Yes");
        if (frame_ == kTapStart) Tap(world, "Start");
        frames_.NextFrame(world);
        ++frame_;
        for (const int f : {kDialogOpen, kAnswered, kFadeClick - 1, kMidFade, kCovered})
            if (frame_ == f) looks[f] = Take(world);
        return frame_ < kLastFrame;
    }

    std::map<int, TitleLook> looks;
    std::string missed;  // what the finger could not find

private:
    void Tap(engine::World& world, const char* name) {
        const engine::SceneObject* o = world.Find(name);
        const engine::UIRect* rect = o ? o->GetComponent<engine::UIRect>() : nullptr;
        if (!rect) {
            missed += std::string(name) + " ";
            return;
        }
        const engine::Vec2 at = rect->ScreenRect().center();
        finger_->Add(engine::InputEvent::MouseDown(0, at)).Add(engine::InputEvent::MouseUp(0, at), 1);
    }
    TitleLook Take(engine::World& world) const {
        TitleLook look;
        look.frame = frame_;
        look.picture = frames_.LastFrame();
        for (const char* name : {"Panel", "Yes", "No", "NA", "Start", "Match", "Dialog", "Answer"})
            if (const engine::SceneObject* o = world.Find(name))
                if (const auto* rect = o->GetComponent<engine::UIRect>()) look.areas[name] = ScreenArea::Of(rect->ScreenRect());
        if (const game::DialogManager* dialogs = game::DialogManager::Instance())
            if (const game::GeneralDialog* dialog = dialogs->Get<game::GeneralDialog>())
                if (const engine::Text* caption = dialog->captionText.Get())
                    look.areas["DialogCaption"] = ScreenArea::Of(caption->GetComponent<engine::UIRect>()->ScreenRect());
        if (const game::OverlayGroup* group = game::OverlayGroup::Instance())
            if (const game::Fade* fade = group->Get<game::Fade>()) look.coverAlpha = fade->fadeImage->color.a;
        return look;
    }

    app::OffscreenFrames frames_;
    engine::ScriptedInput* finger_ = nullptr;
    int frame_ = 0;
};

class TitleScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing_support::ScopedStoreFolder store("title-screenshot");
        const engine::LogLevel filter = engine::Log::Filter();
        const engine::LogCapture quiet;
        AppOptions options;
        options.scene = "Title";
        options.offscreen = true;
        options.frames = kLastFrame + 10;  // the driver ends the run
        options.width = kWidth;
        options.height = kHeight;
        frames = std::make_unique<TitleFrames>();
        std::ostringstream out, err;
        status = app::RunGame(options, SPLATDASH_ASSETS_DIR, *frames, out, err);
        report = out.str() + err.str();
        engine::Log::SetFilter(filter);  // the registry lowers it for the whole process
    }
    static void TearDownTestSuite() { frames.reset(); }

    const TitleLook& LookAt(int frame) {
        static const TitleLook none;
        const auto it = frames->looks.find(frame);
        return it == frames->looks.end() ? none : it->second;
    }
    // A picture the test judged wrong is kept for a person to look at.
    void Keep(const TitleLook& look, const char* name) {
        if (!HasFailure() || look.picture.empty()) return;
        const std::string file = std::string(SPLATDASH_BINARY_DIR) + "/title-screenshot-" + name + ".png";
        engine::WritePng(file, look.picture);
        ADD_FAILURE() << "the picture judged is " << file << " (frame " << look.frame << ")";
    }

    static inline std::unique_ptr<TitleFrames> frames;
    static inline int status = -1;
    static inline std::string report;
};

TEST_F(TitleScreenshotTest, TheQuestionOpensOnItsPanelOverTheDimmedTitle) {
    ASSERT_EQ(status, 0) << report;
    EXPECT_EQ(frames->missed, "");
    const TitleLook& look = LookAt(kDialogOpen);
    ASSERT_FALSE(look.picture.empty());
    ASSERT_TRUE(look.Has("Panel")) << "the dialog is open";
    ASSERT_TRUE(look.Has("Yes"));
    ASSERT_TRUE(look.Has("No"));
    EXPECT_FALSE(look.Has("NA")) << "only YES and NO asked";

    // The panel, in its light colour around the texts and buttons.
    const ScreenArea panel = look.areas.at("Panel");
    EXPECT_GT(panel.x0, 0);
    EXPECT_LT(panel.x1, kWidth);
    EXPECT_GE(look.Count(panel, [](const Color& c) { return Near(c, kPanel); }), panel.size() / 2) << "panel";
    // The caption: dark letters on it.
    ASSERT_TRUE(look.Has("DialogCaption"));
    const ScreenArea caption = look.areas.at("DialogCaption");
    EXPECT_GE(look.Count(caption, [](const Color& c) { return std::max({c.r, c.g, c.b}) < 0.3f; }), 40) << "caption";
    // The two buttons in their colours, NO to the right of YES.
    const ScreenArea yes = look.areas.at("Yes"), no = look.areas.at("No");
    EXPECT_GE(look.Count(yes, [](const Color& c) { return Near(c, kYes); }), yes.size() / 2) << "YES";
    EXPECT_GE(look.Count(no, [](const Color& c) { return Near(c, kNo); }), no.size() / 2) << "NO";
    EXPECT_GT(no.x0, yes.x1);

    // Beside the panel the title's sky lies under the dimmed backdrop; nowhere is it bright.
    const ScreenArea beside{0, panel.y0, panel.x0 - 1, panel.y1};
    const Color dimmed = Mix(kSky, kBackdropInk, 0.6f);
    EXPECT_GE(look.Count(beside, [&dimmed](const Color& c) { return Near(c, dimmed, 0.04f); }), beside.size() * 9 / 10)
        << "dimmed sky, expected about (" << dimmed.r << ", " << dimmed.g << ", " << dimmed.b << ")";
    EXPECT_EQ(look.Count(ScreenArea{0, 0, kWidth, panel.y0 - 1}, [](const Color& c) { return Near(c, kSky, 0.05f); }), 0)
        << "no undimmed sky below the panel";
    Keep(look, "dialog");
}

TEST_F(TitleScreenshotTest, TheAnswerShowsInYellowOnceTheDialogHasClosed) {
    ASSERT_EQ(status, 0) << report;
    const TitleLook& look = LookAt(kAnswered);
    ASSERT_FALSE(look.picture.empty());
    EXPECT_FALSE(look.Has("Panel")) << "the dialog closed";
    ASSERT_TRUE(look.Has("Answer"));
    const ScreenArea answer = look.areas.at("Answer");
    EXPECT_GE(look.Count(answer, [](const Color& c) { return Near(c, kAnswerYellow, 0.06f); }), 60) << "letters";
    EXPECT_GE(look.Count(answer, [](const Color& c) { return std::max({c.r, c.g, c.b}) < 0.2f; }), 30) << "outline";
    // The sky is bright again around the buttons.
    const ScreenArea start = look.areas.at("Start");
    const ScreenArea left{0, start.y0, start.x0 - 1, start.y1};
    EXPECT_GE(look.Count(left, [](const Color& c) { return Near(c, kSky); }), left.size() * 9 / 10) << "sky";
    Keep(look, "answer");
}

TEST_F(TitleScreenshotTest, TheFadesDarkCoverDeepensFrameByFrameUntilTheLoad) {
    ASSERT_EQ(status, 0) << report;
    struct Pinned {
        int frame;
        float alpha;  // -1: no cover yet
    };
    const Pinned pinned[] = {{kFadeClick - 1, -1}, {kMidFade, Eased(8)}, {kCovered, 1}};
    for (const Pinned& p : pinned) {
        SCOPED_TRACE("frame " + std::to_string(p.frame));
        const TitleLook& look = LookAt(p.frame);
        ASSERT_FALSE(look.picture.empty());
        if (p.alpha < 0) {
            EXPECT_EQ(look.coverAlpha, -1.0f) << "the frame before the click's";
        } else {
            EXPECT_NEAR(look.coverAlpha, p.alpha, 1e-4f);
        }
        // The sky left of the start button: the black cover over it at that alpha. The frame of
        // the full cover is the last drawn before the load, which followed at its end: the cover
        // then hides everything below the debug button.
        const bool covered = p.alpha == 1;
        ASSERT_TRUE(covered || look.Has("Start"));
        const ScreenArea start = covered ? ScreenArea{} : look.areas.at("Start");
        const ScreenArea area = covered ? ScreenArea{0, 0, kWidth, kHeight * 3 / 4} : ScreenArea{0, start.y0, start.x0 - 1, start.y1};
        const Color want = Mix(kSky, Color{0, 0, 0, 1}, std::max(p.alpha, 0.0f));
        const int within = look.Count(area, [&want](const Color& c) { return Near(c, want, 0.02f); });
        EXPECT_GE(within, covered ? area.size() : area.size() * 9 / 10)
            << "expected about (" << want.r << ", " << want.g << ", " << want.b << ")";
        Keep(look, ("fade-" + std::to_string(p.frame)).c_str());
    }
    // Mid-fade the buttons' colours still show through, darkened.
    const TitleLook& mid = LookAt(kMidFade);
    const ScreenArea match = mid.areas.at("Match");
    const Color vermilion{0xD5 / 255.0f, 0x5E / 255.0f, 0, 1};
    const Color darkened = Mix(vermilion, Color{0, 0, 0, 1}, Eased(8));
    EXPECT_GE(mid.Count(match, [&darkened](const Color& c) { return Near(c, darkened); }), match.size() / 2);
}

}  // namespace title_screenshot_test
