#include "game/dialogs/CustomDialog.h"

#include <gtest/gtest.h>

#include "engine/ui/UIGroup.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using game::CustomDialog;

namespace {

class CustomDialogCaller : public Component {};

// A custom dialog with the project's dialog animations: a backdrop image on the dialog, a
// panel with its group below it; the caller runs its routines from the canvas; frames of 0.02 s.
class CustomDialogTest : public ui_testing::UIFixture {
protected:
    CustomDialog* dialog = nullptr;
    UIGroup* panelGroup = nullptr;
    Transform* panel = nullptr;
    CustomDialogCaller* caller = nullptr;
    UIGroup* canvasGroup = nullptr;

    void SetUp() override {
        UIFixture::SetUp();
        Canvas& canvas = MakeCanvas("DialogCanvas", 20);
        canvasGroup = &canvas.sceneObject().AddComponent<UIGroup>();
        caller = &canvas.sceneObject().AddComponent<CustomDialogCaller>();
        SceneObject& o = world.CreateObject("Custom", &canvas.sceneObject());
        o.SetActive(false);
        o.AddComponent<UIRect>();
        o.AddComponent<Image>();
        SceneObject& p = world.CreateObject("Panel", &o);
        p.AddComponent<UIRect>();
        panelGroup = &p.AddComponent<UIGroup>();
        panel = &p.transform();
        Animator& animator = o.AddComponent<Animator>();
        animator.SetController(world.resources().Load<AnimatorController>("animations/DialogController"));
        dialog = &o.AddComponent<CustomDialog>();
        dialog->dialogAnimator = &animator;
        o.SetActive(true);
    }
};

// The opening runs on the dialog itself, on the same clips and frames as a general dialog's.
TEST_F(CustomDialogTest, OpensOnTheDialogsClipsFrameForFrame) {
    const RoutineHandle opening = caller->StartRoutine(dialog->EnterAnimation());
    Frame(5);
    EXPECT_NEAR(panel->localScale().x, 0.93f, 1e-5f);
    EXPECT_NEAR(panelGroup->alpha, 0.7f, 1e-5f);
    Frame(4);
    EXPECT_FALSE(dialog->IsOpened());
    Frame();
    EXPECT_TRUE(dialog->IsOpened());
    EXPECT_EQ(panelGroup->alpha, 1);
    EXPECT_EQ(panel->localScale(), Vec3(1));
    Frame();
    EXPECT_FALSE(opening.running()) << "the caller's wait ends with the dialog's own routine";
}

// Put away half-way, the dialog stops where it stood: it never reports itself open, its panel
// stays half faded, the caller's wait is over, and the canvas takes touches again.
TEST_F(CustomDialogTest, PutAwayHalfWayItStopsWhereItStood) {
    const RoutineHandle opening = caller->StartRoutine(dialog->EnterAnimation());
    Frame(5);
    EXPECT_FALSE(canvasGroup->interactable);
    const float alpha = panelGroup->alpha;
    dialog->sceneObject().SetActive(false);
    Frame(20);
    EXPECT_FALSE(dialog->IsOpened());
    EXPECT_EQ(panelGroup->alpha, alpha);
    EXPECT_FALSE(opening.running());
    EXPECT_TRUE(canvasGroup->interactable);
}

}  // namespace
