// The shipped scenes on screens of every shape: the title's (and "Game"'s) text and buttons on
// the screen and pressed where they are drawn, portrait, landscape or odd, and after the screen
// changes size mid-run; with unsafe side margins, the title's and the HUD's panels clear of them
// and the margins masked.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Rect.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/dialogs/DialogManager.h"
#include "game/match/InGameController.h"
#include "game/overlays/UnsafeAreaMask.h"
#include "support/TestWorld.h"

namespace screen_layout_test {

using engine::Rect;
using engine::Vec2;

constexpr const char* kTitleButtons[] = {"TitleCanvas/Start", "TitleCanvas/Match", "TitleCanvas/Dialog"};

// `inner` lies inside `outer`, to within a hundredth of a pixel.
::testing::AssertionResult Inside(const Rect& inner, const Rect& outer) {
    constexpr float e = 0.01f;
    if (inner.x >= outer.x - e && inner.y >= outer.y - e && inner.max().x <= outer.max().x + e &&
        inner.max().y <= outer.max().y + e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << inner.x << ", " << inner.y << ") to (" << inner.max().x << ", "
                                         << inner.max().y << ") is not inside (" << outer.x << ", " << outer.y
                                         << ") to (" << outer.max().x << ", " << outer.max().y << ")";
}

class ScreenLayoutTest : public ::testing::Test {
protected:
    const engine::LogLevel previousFilter = engine::Log::Filter();  // the registry lowers it
    std::unique_ptr<engine::World> world;
    engine::ScriptedInput* input = nullptr;

    void TearDown() override { engine::Log::SetFilter(previousFilter); }

    // A fresh run of `scene` on a screen of w x h pixels, with the margins given unsafe.
    void Start(const char* scene, int w, int h, float unsafeLeft = 0, float unsafeRight = 0) {
        world = std::make_unique<engine::World>(testing_support::TestOptions());
        engine::Screen& screen = engine::Screen::Of(*world);
        screen.SetSize(w, h);
        if (unsafeLeft > 0 || unsafeRight > 0)
            screen.SetSafeArea({unsafeLeft, 0, static_cast<float>(w) - unsafeLeft - unsafeRight, static_cast<float>(h)});
        auto source = std::make_unique<engine::ScriptedInput>();
        input = source.get();
        engine::InputState::Of(*world).SetSource(std::move(source));
        world->LoadScene(scene);
        Frame();
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) world->StepFrame(world->project().headlessFrameTime);
    }
    // The object at `path`: a root's name, then the names below it.
    engine::SceneObject* At(std::string_view path) const {
        const std::size_t slash = path.find('/');
        engine::SceneObject* root = world->Find(path.substr(0, slash));
        if (!root || slash == std::string_view::npos) return root;
        engine::Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->sceneObject() : nullptr;
    }
    Rect ScreenRectOf(const char* path) const {
        const engine::SceneObject* o = At(path);
        if (!o || !o->GetComponent<engine::UIRect>()) {
            ADD_FAILURE() << "no UI element " << path;
            return {};
        }
        return o->GetComponent<engine::UIRect>()->ScreenRect();
    }
    Rect WholeScreen() const {
        const engine::Screen& s = engine::Screen::Of(*world);
        return {0, 0, static_cast<float>(s.width()), static_cast<float>(s.height())};
    }
    // The button a press at `at` goes down on; the press is then let go off every button, so
    // nothing clicks.
    engine::Button* PressedAt(const Vec2& at) {
        input->Add(engine::InputEvent::MouseDown(0, at));
        Frame();
        engine::Button* pressed = engine::UISystem::Of(*world).PressedButton(engine::UISystem::kMousePointer);
        input->Add(engine::InputEvent::MouseUp(0, {1, 1}));
        Frame();
        return pressed;
    }
    // Every title button lies on the screen and a press at the middle of where it is drawn is
    // that button's; a whole tap on Dialog opens the question.
    void ExpectTitleOnScreenAndPressable() {
        EXPECT_TRUE(Inside(ScreenRectOf("TitleCanvas/Logo"), WholeScreen())) << "the logo";
        for (const char* path : kTitleButtons) {
            SCOPED_TRACE(path);
            EXPECT_TRUE(Inside(ScreenRectOf(path), WholeScreen()));
            const engine::SceneObject* o = At(path);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(PressedAt(ScreenRectOf(path).center()), o->GetComponent<engine::Button>());
        }
        const Vec2 dialog = ScreenRectOf("TitleCanvas/Dialog").center();
        input->Add(engine::InputEvent::MouseDown(0, dialog));
        input->Add(engine::InputEvent::MouseUp(0, dialog), 1);
        Frame(2);
        ASSERT_NE(game::DialogManager::Instance(), nullptr);
        EXPECT_NE(game::DialogManager::Instance()->Get<game::GeneralDialog>(), nullptr) << "the tap opened the question";
    }
};

TEST_F(ScreenLayoutTest, TheTitleIsOnScreenAndPressedWhereItIsDrawnOnEveryShapeOfScreen) {
    struct Size {
        int w, h;
    };
    // Portrait, landscape, the bare window's odd size, a tablet, a tall phone on its side, tiny.
    const Size sizes[] = {{1080, 1920}, {1920, 1080}, {994, 1766}, {1766, 994}, {1536, 2048},
                          {2340, 1080}, {1080, 2400}, {777, 333},  {333, 777}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h);
        Start("Title", s.w, s.h);
        ExpectTitleOnScreenAndPressable();
        // The scene Start leads to, alike.
        Start("Game", s.w, s.h);
        EXPECT_TRUE(Inside(ScreenRectOf("GameCanvas/Caption"), WholeScreen()));
        EXPECT_TRUE(Inside(ScreenRectOf("GameCanvas/Clear"), WholeScreen()));
        const engine::SceneObject* clear = At("GameCanvas/Clear");
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(PressedAt(ScreenRectOf("GameCanvas/Clear").center()), clear->GetComponent<engine::Button>());
    }
}

TEST_F(ScreenLayoutTest, AScreenThatChangesSizeMidRunIsTheOneTheCanvasAndTheCameraUseFromTheNextFrame) {
    Start("Title", 1080, 1920);
    Frame(10);
    engine::Screen::Of(*world).SetSize(1920, 1080);  // as the window does when it is resized
    Frame();
    const engine::Canvas* canvas = world->Find("TitleCanvas")->GetComponent<engine::Canvas>();
    EXPECT_EQ(canvas->size() * canvas->scaleFactor, Vec2(1920, 1080));
    const engine::Camera* camera = world->Find("Main Camera")->GetComponent<engine::Camera>();
    EXPECT_FLOAT_EQ(camera->aspect(), 1920.0f / 1080.0f);
    ExpectTitleOnScreenAndPressable();
}

// The safe rectangle of a screen with `left` and `right` pixels unsafe.
Rect Safe(int w, int h, float left, float right) {
    return {left, 0, static_cast<float>(w) - left - right, static_cast<float>(h)};
}

struct MarginCase {
    int w, h;
    float left, right;
};
const MarginCase kMargins[] = {{1080, 1920, 150, 150}, {1080, 1920, 0, 120}, {1920, 1080, 96, 96}};

// The mask is on, and its bars lie over the unsafe margins, at least as wide as each.
void ExpectMarginsMasked(const MarginCase& c) {
    game::UnsafeAreaMask* mask = game::UnsafeAreaMask::Instance();
    ASSERT_NE(mask, nullptr) << "the scene holds no mask";
    ASSERT_TRUE(mask->IsMasked());
    ASSERT_TRUE(mask->leftMask && mask->RightMask);
    EXPECT_TRUE(mask->leftMask->isActiveAndEnabled());
    EXPECT_TRUE(mask->RightMask->isActiveAndEnabled());
    const Rect left = mask->leftMask->GetComponent<engine::UIRect>()->ScreenRect();
    const Rect right = mask->RightMask->GetComponent<engine::UIRect>()->ScreenRect();
    const float h = static_cast<float>(c.h), w = static_cast<float>(c.w);
    EXPECT_TRUE(Inside({0, 0, c.left, h}, left)) << "the left margin is covered";
    EXPECT_TRUE(Inside({w - c.right, 0, c.right, h}, right)) << "the right margin is covered";
    EXPECT_TRUE(Inside(left, {0, 0, std::max(c.left, c.right) + 0.01f, h})) << "and no more";
}

TEST_F(ScreenLayoutTest, WithUnsafeMarginsTheTitleMasksThemAndItsButtonsKeepClear) {
    for (const MarginCase& c : kMargins) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << ", " << c.left << " and " << c.right << " unsafe");
        Start("Title", c.w, c.h, c.left, c.right);
        Frame();
        ExpectMarginsMasked(c);
        if (HasFatalFailure()) return;
        for (const char* path : kTitleButtons) EXPECT_TRUE(Inside(ScreenRectOf(path), Safe(c.w, c.h, c.left, c.right))) << path;
        for (const char* path : {"TitleCanvas/Logo", "TitleCanvas/Splashes"})
            EXPECT_TRUE(Inside(ScreenRectOf(path), Safe(c.w, c.h, c.left, c.right))) << path;
        // The bars stand over the title's own canvas: drawn after its buttons.
        const auto items = engine::UISystem::Of(*world).DrawList();
        std::size_t bar = items.size(), start = items.size();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].graphic == game::UnsafeAreaMask::Instance()->leftMask.Get()) bar = i;
            if (&items[i].graphic->sceneObject() == At("TitleCanvas/Start")) start = i;
        }
        ASSERT_LT(start, items.size());
        ASSERT_LT(bar, items.size()) << "the bar is drawn";
        EXPECT_GT(bar, start);
    }
}

TEST_F(ScreenLayoutTest, WithUnsafeMarginsTheHudsPanelsAndButtonsKeepClearOfTheMaskedMargins) {
    for (const MarginCase& c : kMargins) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << ", " << c.left << " and " << c.right << " unsafe");
        Start("InGame", c.w, c.h, c.left, c.right);
        const Rect safe = Safe(c.w, c.h, c.left, c.right);
        const auto* controller = world->FindObjectOfType<game::InGameController>();
        ASSERT_NE(controller, nullptr);
        engine::SceneObject* prepare = At("InGameHud/PreparePanel");
        engine::SceneObject* play = At("InGameHud/PlayPanel");
        ASSERT_TRUE(prepare && play);
        for (int i = 0; i < 120 && !prepare->activeInHierarchy(); ++i) Frame();
        ASSERT_TRUE(prepare->activeInHierarchy());
        Frame();
        EXPECT_TRUE(Inside(ScreenRectOf("InGameHud/PreparePanel"), safe)) << "the prepare panel";
        for (int i = 0; i < 240 && !play->activeInHierarchy(); ++i) Frame();
        ASSERT_TRUE(play->activeInHierarchy());
        Frame();
        ExpectMarginsMasked(c);
        if (HasFatalFailure()) return;
        for (const char* path : {"InGameHud/PlayPanel", "InGameHud/PlayPanel/RetryButton", "InGameHud/PlayPanel/MiniMap",
                                 "InGameHud/PlayPanel/RemainingCharacter", "InGameHud/PlayPanel/TopBar",
                                 "InGameHud/PauseMenu/PauseButton"})
            EXPECT_TRUE(Inside(ScreenRectOf(path), safe)) << path;
        // One bar at the top holds the Retry and pause buttons, the stage, the count and the
        // lives, side by side; the minimap is under it.
        const Rect bar = ScreenRectOf("InGameHud/PlayPanel/TopBar");
        EXPECT_GT(bar.max().y, static_cast<float>(c.h) * 0.8f) << "at the top";
        const char* const onBar[] = {"InGameHud/PlayPanel/RetryButton", "InGameHud/PlayPanel/StageNumber",
                                     "InGameHud/PlayPanel/RemainingCharacter", "InGameHud/PlayPanel/BarLife",
                                     "InGameHud/PauseMenu/PauseButton"};
        for (const char* path : onBar) EXPECT_TRUE(Inside(ScreenRectOf(path), bar)) << path << " on the bar";
        for (std::size_t i = 0; i < std::size(onBar); ++i)
            for (std::size_t j = i + 1; j < std::size(onBar); ++j) {
                const Rect a = ScreenRectOf(onBar[i]), b = ScreenRectOf(onBar[j]);
                const bool apart = a.max().x <= b.x || b.max().x <= a.x || a.max().y <= b.y || b.max().y <= a.y;
                EXPECT_TRUE(apart) << onBar[i] << " overlaps " << onBar[j];
            }
        EXPECT_LE(ScreenRectOf("InGameHud/PlayPanel/MiniMap").max().y, bar.y) << "the minimap under the bar";
        // The result panel, shown as a match ends.
        engine::SceneObject* result = At("InGameHud/ResultPanel");
        ASSERT_NE(result, nullptr);
        result->SetActive(true);
        Frame();
        for (const char* path : {"InGameHud/ResultPanel", "InGameHud/ResultPanel/ResultAction/ResultButton"})
            EXPECT_TRUE(Inside(ScreenRectOf(path), safe)) << path;
    }
}

}  // namespace screen_layout_test
