// The title scene from its file, headless, driven by a finger on its buttons: the question asked
// through the dialog manager with its answer on screen, and the way out to "Game" behind the fade,
// with the overlays and dialogs on the registry's canvases living on across the load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/dialogs/DialogManager.h"
#include "game/overlays/DeInputUI.h"
#include "game/overlays/Fade.h"
#include "game/overlays/OverlayGroup.h"
#include "game/overlays/SceneFader.h"
#include "game/shell/GameRegistry.h"
#include "game/shell/TitleScene.h"
#include "support/TestWorld.h"

namespace title_scene_test {

using game::ButtonType;
using game::DialogManager;
using game::Fade;
using game::GeneralDialog;
using game::OverlayGroup;

class TitleSceneTest : public ::testing::Test {
protected:
    const engine::LogLevel previousFilter = engine::Log::Filter();  // the registry lowers it
    engine::World world{testing_support::TestOptions()};
    engine::ScriptedInput* input = nullptr;

    void SetUp() override {
        engine::Screen::Of(world).SetSize(1080, 1920);
        auto source = std::make_unique<engine::ScriptedInput>();
        input = source.get();
        engine::InputState::Of(world).SetSource(std::move(source));
        world.LoadScene("Title");
        Frame();
    }
    void TearDown() override { engine::Log::SetFilter(previousFilter); }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) world.StepFrame(world.project().headlessFrameTime);
    }
    // Presses the mouse on the middle of `target` in the next frame and lets go in the one after,
    // which is the frame of the click; both frames are stepped.
    void Tap(const engine::SceneObject& target) {
        const engine::Vec2 at = target.GetComponent<engine::UIRect>()->ScreenRect().center();
        input->Add(engine::InputEvent::MouseDown(0, at));
        input->Add(engine::InputEvent::MouseUp(0, at), 1);
        Frame(2);
    }
    void Tap(const char* path) {
        const engine::SceneObject* target = world.Find(path);
        ASSERT_NE(target, nullptr) << path;
        Tap(*target);
    }
    std::string Answer() {
        const engine::SceneObject* answer = world.Find("Answer");
        return answer ? answer->GetComponent<engine::Text>()->text() : "(no answer text)";
    }
    static float CoverAlpha() {
        const Fade* fade = OverlayGroup::Instance() ? OverlayGroup::Instance()->Get<Fade>() : nullptr;
        return fade ? fade->fadeImage->color.a : -1;
    }
};

TEST_F(TitleSceneTest, TheRegistryBringsItsOverlayAndDialogCanvasesAndTheResidentContainers) {
    OverlayGroup* overlays = OverlayGroup::Instance();
    DialogManager* dialogs = DialogManager::Instance();
    ASSERT_NE(overlays, nullptr);
    ASSERT_NE(dialogs, nullptr);
    ASSERT_NE(overlays->overlayCanvas.Get(), nullptr);
    ASSERT_NE(dialogs->dialogCanvas.Get(), nullptr);
    // Below the registry, so they outlive the scene; overlays drawn above dialogs, both above
    // the title's own canvas.
    const game::GameRegistry* registry = game::GameRegistry::Instance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(overlays->sceneObject().transform().parent(), &registry->transform());
    EXPECT_EQ(dialogs->sceneObject().transform().parent(), &registry->transform());
    EXPECT_GT(overlays->overlayCanvas->sortingOrder, dialogs->dialogCanvas->sortingOrder);
    EXPECT_GT(dialogs->dialogCanvas->sortingOrder, world.Find("TitleCanvas")->GetComponent<engine::Canvas>()->sortingOrder);
    ASSERT_EQ(overlays->containers().size(), 1u);
    EXPECT_EQ(overlays->containers()[0]->ContainerName, "Resident");
    ASSERT_EQ(dialogs->containers().size(), 1u);
    EXPECT_EQ(dialogs->containers()[0]->ContainerName, "Dialogs");
    EXPECT_EQ(Answer(), "");
}

struct AnswerCase {
    ButtonType pressed;
    const char* shown;
};

TEST_F(TitleSceneTest, TheQuestionsAnswerShowsOnceTheDialogHasClosed) {
    const AnswerCase cases[] = {{ButtonType::YES, "Answer: Yes"}, {ButtonType::NO, "Answer: No"}};
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.shown);
        DialogManager* dialogs = DialogManager::Instance();
        ASSERT_NE(dialogs, nullptr);
        Tap("Dialog");
        GeneralDialog* dialog = dialogs->Get<GeneralDialog>();
        ASSERT_NE(dialog, nullptr) << "the click opened the question";
        const engine::Ref<GeneralDialog> ref(dialog);
        EXPECT_EQ(dialog->captionText->text(), game::TitleScene::kDialogCaption);
        EXPECT_EQ(dialog->messageText->text(), game::TitleScene::kDialogMessage);
        EXPECT_TRUE(dialog->GetButtonContent(ButtonType::YES).button->sceneObject().activeInHierarchy());
        EXPECT_TRUE(dialog->GetButtonContent(ButtonType::NO).button->sceneObject().activeInHierarchy());
        EXPECT_FALSE(dialog->GetButtonContent(ButtonType::NA).button->sceneObject().activeInHierarchy());
        for (int i = 0; i < 60 && !dialog->IsOpened(); ++i) Frame();
        ASSERT_TRUE(dialog->IsOpened());

        // The dimmed backdrop swallows a press on the title's buttons around the panel.
        Tap("Match");
        EXPECT_FALSE(Fade::Exist()) << "the match button was not reached";
        Tap("Dialog");
        EXPECT_EQ(dialogs->Get<GeneralDialog>(), dialog) << "still the one question";

        Tap(dialog->GetButtonContent(c.pressed).button->sceneObject());
        EXPECT_EQ(dialogs->Get<GeneralDialog>(), nullptr) << "closing from the press on";
        EXPECT_EQ(Answer(), c.shown == std::string("Answer: No") ? "Answer: Yes" : "")
            << "the answer waits for the closing";
        for (int i = 0; i < 60 && ref; ++i) Frame();
        EXPECT_FALSE(ref) << "the dialog is gone";
        EXPECT_EQ(Answer(), c.shown);
    }
}

TEST_F(TitleSceneTest, StartFadesOutIntoGameAndTheNewSceneFadesIn) {
    const engine::Ref<OverlayGroup> overlays(OverlayGroup::Instance());
    const engine::Ref<DialogManager> dialogs(DialogManager::Instance());
    ASSERT_TRUE(overlays);
    ASSERT_TRUE(dialogs);
    // The title's answer text, a scene object, does not.
    const engine::Ref<engine::Text> answer(world.Find("Answer")->GetComponent<engine::Text>());

    Tap("Start");
    Fade* fade = overlays->Get<Fade>();
    ASSERT_NE(fade, nullptr) << "the click started the fade out";
    const engine::Ref<Fade> cover(fade);
    EXPECT_FALSE(fade->isIn());
    EXPECT_EQ(&fade->transform().parent()->sceneObject(), &overlays->overlayCanvas->sceneObject());
    EXPECT_TRUE(game::SceneFader::IsChanging());

    // Half a second of 1/60 s frames with the tweens' default out-quad ease: the click's frame
    // is the first.
    const float frameTime = world.project().headlessFrameTime;
    const int fadeFrames = static_cast<int>(0.5f / frameTime + 0.5f);
    const auto eased = [&](int frames) {
        const float t = static_cast<float>(frames) * frameTime / 0.5f;
        return 1 - (1 - t) * (1 - t);
    };
    EXPECT_NEAR(CoverAlpha(), eased(1), 1e-4f);
    Frame(fadeFrames - 2);
    EXPECT_EQ(world.sceneName(), "Title") << "the frame before the cover is complete";
    EXPECT_NEAR(CoverAlpha(), eased(fadeFrames - 1), 1e-4f);
    EXPECT_LT(CoverAlpha(), 1.0f);
    // Touches do not reach the title while it fades.
    Tap("Dialog");
    EXPECT_EQ(dialogs->Get<GeneralDialog>(), nullptr);
    EXPECT_EQ(world.sceneName(), "Game") << "the cover was complete a frame ago; the scene changed under it";
    EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f);
    EXPECT_FALSE(answer) << "the title's canvas went with its scene";
    EXPECT_EQ(OverlayGroup::Instance(), overlays.Get());
    EXPECT_EQ(DialogManager::Instance(), dialogs.Get());
    EXPECT_EQ(overlays->Get<Fade>(), cover.Get()) << "the same cover across the load";
    EXPECT_EQ(overlays->containers().size(), 2u) << "the title's hand-over and the game's";
    EXPECT_EQ(dialogs->containers().size(), 2u);

    // The new scene's first frames under the cover (the tap's release was the first), then
    // the fade in over the same half second.
    for (int i = 1; i < game::SceneFader::kCoveredFrames; ++i) {
        Frame();
        EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f) << "covered frame " << i;
    }
    EXPECT_FALSE(cover->isIn());
    Frame();
    EXPECT_TRUE(cover->isIn());
    EXPECT_NEAR(CoverAlpha(), 1.0f - eased(1), 1e-4f) << "the first frame of the fade in";
    Frame(fadeFrames - 2);
    EXPECT_TRUE(cover) << "the frame before the fade in ends";
    EXPECT_NEAR(CoverAlpha(), 1.0f - eased(fadeFrames - 1), 1e-4f);
    EXPECT_GT(CoverAlpha(), 0.0f);
    Frame();
    EXPECT_FALSE(cover) << "the fade in's end removes the cover";
    EXPECT_FALSE(Fade::Exist());
    EXPECT_FALSE(game::SceneFader::IsChanging());
    EXPECT_EQ(world.sceneName(), "Game");
}

TEST_F(TitleSceneTest, AChangeToASceneThatCannotLoadLiftsTheCoverOverTheTitleAgain) {
    const engine::LogCapture log;
    engine::World* const w = &world;
    EXPECT_TRUE(game::SceneFader::FadeToScene([w] { w->LoadScene("NoSuchScene"); }));
    EXPECT_FALSE(game::SceneFader::FadeToScene([w] { w->LoadScene("Game"); })) << "one change at a time";
    for (int i = 0; i < 120 && Fade::Exist(); ++i) Frame();
    EXPECT_FALSE(Fade::Exist()) << "the cover went again";
    EXPECT_EQ(world.sceneName(), "Title");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "the missing scene, named";
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "NoSuchScene"));
    // The title still answers.
    Tap("Dialog");
    EXPECT_NE(DialogManager::Instance()->Get<GeneralDialog>(), nullptr);
}

TEST_F(TitleSceneTest, AtShutDownOnlyTheKeptOverlaysStayAcrossTheNextLoad) {
    OverlayGroup* overlays = OverlayGroup::Instance();
    ASSERT_NE(overlays, nullptr);
    Fade::FadeOut({}, false, 0);
    ASSERT_NE(game::DeInputUI::On(), nullptr);
    ASSERT_NE(DialogManager::Instance(), nullptr);
    const engine::Ref<GeneralDialog> dialog(DialogManager::Instance()->Show<GeneralDialog>("Kept", "", {}, ButtonType::YES));
    ASSERT_TRUE(dialog);
    const engine::Ref<Fade> fade(overlays->Get<Fade>());
    const engine::Ref<game::DeInputUI> blocker(overlays->Get<game::DeInputUI>());
    world.LoadScene("Game");
    Frame();
    ASSERT_TRUE(fade);
    ASSERT_TRUE(blocker) << "both live on the persistent overlay canvas";
    EXPECT_TRUE(dialog) << "and the dialog on the persistent dialog canvas";
    EXPECT_EQ(DialogManager::Instance()->Get<GeneralDialog>(), dialog.Get());
    // The title's settings keep "Fade" alive; the game's say the same.
    overlays->Shutdown();
    Frame();
    EXPECT_TRUE(fade);
    EXPECT_EQ(overlays->Get<Fade>(), fade.Get());
    EXPECT_FALSE(blocker);
    EXPECT_FALSE(game::DeInputUI::IsDeInput());
}

// The boot scene holds the same registry, so a run started at "Main" has the overlays and
// dialogs too, before its first frame loads the match.
TEST(BootSceneTest, TheBootSceneGivesTheRegistryItsOverlayGroupAndDialogManager) {
    const engine::LogLevel previousFilter = engine::Log::Filter();
    {
        engine::World world{testing_support::TestOptions()};
        world.LoadScene("Main");
        OverlayGroup* overlays = OverlayGroup::Instance();
        DialogManager* dialogs = DialogManager::Instance();
        ASSERT_NE(overlays, nullptr);
        ASSERT_NE(dialogs, nullptr);
        EXPECT_NE(overlays->overlayCanvas.Get(), nullptr);
        EXPECT_NE(dialogs->dialogCanvas.Get(), nullptr);
        ASSERT_EQ(overlays->containers().size(), 1u) << "the boot scene's settings were handed over";
        EXPECT_EQ(overlays->containers()[0]->ContainerName, "Resident");
        ASSERT_EQ(dialogs->containers().size(), 1u);
        EXPECT_EQ(dialogs->containers()[0]->ContainerName, "Dialogs");
    }
    engine::Log::SetFilter(previousFilter);
}

}  // namespace title_scene_test
