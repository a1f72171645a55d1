#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "game/dialogs/DialogContainer.h"
#include "game/dialogs/GeneralDialog.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using game::DialogContainer;
using game::GeneralDialog;

namespace {

// Runs the dialog's routines, as the dialog manager does.
class DialogRoutineHost : public Component {};

// The project's general dialog, copied onto a dialog canvas; frames of 0.02 s.
class GeneralDialogAnimationTest : public ui_testing::UIFixture {
protected:
    std::shared_ptr<DialogContainer> container;
    Canvas* canvas = nullptr;
    UIGroup* canvasGroup = nullptr;
    DialogRoutineHost* host = nullptr;
    GeneralDialog* dialog = nullptr;
    Transform* panel = nullptr;
    UIGroup* panelGroup = nullptr;
    Image* backdrop = nullptr;

    void SetUp() override {
        UIFixture::SetUp();
        container = world.resources().Load<DialogContainer>("dialogs/DialogContainer");
        ASSERT_EQ(container->Templates.size(), 1u);
        canvas = &MakeCanvas("DialogCanvas", 20);
        canvasGroup = &canvas->sceneObject().AddComponent<UIGroup>();
        host = &canvas->sceneObject().AddComponent<DialogRoutineHost>();
        dialog = &world.Instantiate(*container->Templates[0], &canvas->sceneObject());
        panel = dialog->transform().Find("Panel");
        ASSERT_NE(panel, nullptr);
        panelGroup = panel->sceneObject().GetComponent<UIGroup>();
        ASSERT_NE(panelGroup, nullptr);
        backdrop = dialog->GetComponent<Image>();
        ASSERT_NE(backdrop, nullptr);
    }
    float PanelScale() const { return panel->localScale().x; }
    // What the draw list fades the caption by: the groups above it multiplied.
    float DrawnAlpha(const char* name) {
        for (const UIDrawList::Item& i : ui().DrawList())
            if (i.graphic->sceneObject().name() == name) return i.alpha;
        ADD_FAILURE() << name << " is not drawn";
        return -1;
    }
};

// "Open" plays 0.2 s: ten frames. The copy shows the opening's first pose before any frame (no
// flash of the full panel), half-way the panel is smaller and fainter over a lighter backdrop,
// and on the tenth frame everything stands exactly as the template draws it, open.
TEST_F(GeneralDialogAnimationTest, OpeningGrowsAndFadesInThePanelAndDarkensTheBackdrop) {
    EXPECT_FLOAT_EQ(PanelScale(), 0.75f);
    EXPECT_EQ(panelGroup->alpha, 0);
    EXPECT_EQ(backdrop->color.a, 0);
    host->StartRoutine(dialog->EnterAnimation());
    Frame(5);
    EXPECT_FALSE(dialog->IsOpened());
    EXPECT_NEAR(PanelScale(), 0.93f, 1e-5f);
    EXPECT_NEAR(panel->localScale().y, 0.93f, 1e-5f);
    EXPECT_EQ(panel->localScale().z, 1);
    EXPECT_NEAR(panelGroup->alpha, 0.7f, 1e-5f);
    EXPECT_NEAR(DrawnAlpha("Caption"), 0.7f, 1e-5f);
    EXPECT_NEAR(backdrop->color.a, 0.3f, 1e-5f);
    Frame(4);
    EXPECT_FALSE(dialog->IsOpened());
    EXPECT_LT(panelGroup->alpha, 1);
    Frame();
    EXPECT_TRUE(dialog->IsOpened());
    EXPECT_EQ(panel->localScale(), Vec3(1));
    EXPECT_EQ(panelGroup->alpha, 1);
    EXPECT_EQ(DrawnAlpha("Caption"), 1);
    EXPECT_EQ(backdrop->color, (Color{0.05f, 0.05f, 0.08f, 0.6f}));
}

// "Close" plays 0.15 s: the eighth frame passes its end, and the completion comes on it with
// the panel shrunk and gone and the backdrop clear.
TEST_F(GeneralDialogAnimationTest, ClosingShrinksAndFadesOutThePanelAndClearsTheBackdrop) {
    host->StartRoutine(dialog->EnterAnimation());
    Frame(10);
    ASSERT_TRUE(dialog->IsOpened());
    int completed = 0;
    host->StartRoutine(dialog->ExitAnimation([&] { ++completed; }));
    EXPECT_EQ(panelGroup->alpha, 1) << "nothing moves before the next animation update";
    Frame(4);
    EXPECT_NEAR(PanelScale(), 1 - 0.2f * 0.08f / 0.15f, 1e-5f);
    EXPECT_NEAR(panelGroup->alpha, 1 - 0.08f / 0.15f, 1e-5f);
    EXPECT_NEAR(backdrop->color.a, 0.6f * (1 - 0.08f / 0.15f), 1e-5f);
    EXPECT_TRUE(dialog->IsOpened());
    Frame(3);
    EXPECT_EQ(completed, 0);
    EXPECT_GT(panelGroup->alpha, 0);
    Frame();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(dialog->IsOpened());
    EXPECT_EQ(panel->localScale(), Vec3(0.8f, 0.8f, 1));
    EXPECT_EQ(panelGroup->alpha, 0);
    EXPECT_EQ(backdrop->color.a, 0);
}

// The clips name parts of the dialog and the components they drive; a renamed part or a
// removed group would silently stop the animation, so every keyed part must be there.
TEST_F(GeneralDialogAnimationTest, EveryPartTheClipsKeyIsInTheTemplateWithWhatTheyDrive) {
    const Animator* animator = dialog->dialogAnimator.Get();
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(animator->layerCount(), 1);
    const AnimatorLayer& layer = animator->controller->layers[0];
    for (const char* state : {"Open", "Close"}) {
        SCOPED_TRACE(state);
        const int s = layer.Find(std::string_view(state));
        ASSERT_GE(s, 0);
        const AnimationClip& clip = *layer.states[static_cast<std::size_t>(s)].clip;
        EXPECT_FALSE(clip.loop);
        EXPECT_FALSE(clip.joints.empty());
        for (const auto& [path, track] : clip.joints) {
            SCOPED_TRACE("part '" + path + "'");
            const Transform* part = path.empty() ? &dialog->transform() : dialog->transform().Find(path);
            ASSERT_NE(part, nullptr);
            if (!track.alphas.empty()) {
                EXPECT_NE(part->sceneObject().GetComponent<UIGroup>(), nullptr);
            }
            if (!track.colors.empty()) {
                EXPECT_NE(part->sceneObject().GetComponent<UIGraphic>(), nullptr);
            }
        }
    }
}

// The canvas takes no touches while the dialog animates, and takes them again when it is done,
// also when the dialog is destroyed half-way through its opening or closing (the routine that
// runs it, the manager's, goes on and ends).
TEST_F(GeneralDialogAnimationTest, TheCanvasTakesTouchesAgainAfterAnAnimationOrADialogGoneHalfWay) {
    struct Case {
        const char* what;
        bool closing;
        bool destroy;
    };
    const Case cases[] = {{"opened", false, false},
                          {"closed", true, false},
                          {"destroyed opening", false, true},
                          {"destroyed closing", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneralDialog& d = world.Instantiate(*container->Templates[0], &canvas->sceneObject());
        const RoutineHandle opening = host->StartRoutine(d.EnterAnimation());
        if (c.closing) {
            Frame(10);
            ASSERT_TRUE(d.IsOpened());
        }
        int closed = 0;
        const RoutineHandle closing =
            c.closing ? host->StartRoutine(d.ExitAnimation([&] { ++closed; })) : RoutineHandle();
        Frame(3);
        EXPECT_FALSE(canvasGroup->interactable);
        if (c.destroy) world.Destroy(d.sceneObject());
        Frame(12);
        EXPECT_TRUE(canvasGroup->interactable);
        EXPECT_FALSE(opening.running());
        EXPECT_FALSE(closing.running());
        EXPECT_EQ(closed, c.closing && !c.destroy ? 1 : 0);
        if (!c.destroy) world.Destroy(d.sceneObject());
        Frame();
    }
}

}  // namespace
