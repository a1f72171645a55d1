/*
 * Takes a dialog from its container through the manager to its closing, then feeds broken
 * container texts to the parser. The first test is one timeline: the container is added before
 * Show, the dialog opens, a tap in the corner does nothing, and a tap on No closes it and reports
 * the button. Its frame counts depend on the clip lengths, so changing a clip shifts them. The
 * second test checks where each load error points.
 */
#include "game/dialogs/DialogContainer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/JsonFile.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "game/dialogs/DialogManager.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using game::ButtonType;
using game::DialogContainer;
using game::DialogManager;
using game::GeneralDialog;

namespace {

class DialogContainerTest : public ui_testing::UIFixture {};

TEST_F(DialogContainerTest, TheProjectsDialogOpensFromItsContainerAndReportsTheTappedButton) {
    auto container = world.resources().Load<DialogContainer>("dialogs/DialogContainer");
    ASSERT_EQ(container->ContainerName, "Dialogs");
    ASSERT_EQ(container->Templates.size(), 1u);
    EXPECT_EQ(container->assetPath, "dialogs/DialogContainer");

    // A button of the scene under the dialog's canvas: the open dialog keeps its touches.
    Canvas& scene = MakeCanvas("SceneCanvas", 0);
    // Large enough that the tap at (20, 20) would count as a click here if the dialog let it
    // through.
    ButtonBox("Behind", scene.sceneObject(), Rect{0, 0, 1000, 2000});
    Canvas& canvas = MakeCanvas("DialogCanvas", 20);
    canvas.sceneObject().AddComponent<UIGroup>();
    auto& manager = world.CreateObject("DialogManager").AddComponent<DialogManager>();
    manager.dialogCanvas = &canvas;
    ASSERT_TRUE(manager.Add(container));

    std::vector<ButtonType> reported;
    // The callback writes to the local `reported`, so it may run only while this test body does.
    GeneralDialog* d = manager.Show<GeneralDialog>("Retry?", "Paint is still wet.",
                                                   [&](ButtonType t) { reported.push_back(t); }, ButtonType::YES,
                                                   ButtonType::NO);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->captionText->text(), "Retry?");
    EXPECT_EQ(d->messageText->text(), "Paint is still wet.");
    EXPECT_FALSE(d->GetButtonContent(ButtonType::NA).button->sceneObject().activeSelf());
    // The template's "Open" plays 0.2 s: ten animation updates of 0.02 s, the tenth of which
    // sees it finished.
    Frame(9);
    EXPECT_FALSE(d->IsOpened());
    Frame();
    EXPECT_TRUE(d->IsOpened());
    script->Add(InputEvent::FingerDown(1, {20, 20})).Add(InputEvent::FingerUp(1, {20, 20}), 1);
    Frame(2);
    EXPECT_EQ(clicks["Behind"], 0);
    EXPECT_TRUE(reported.empty());
    const Button* no = d->GetButtonContent(ButtonType::NO).button.Get();
    EXPECT_EQ(no->sceneObject().GetComponentInChildren<Text>()->text(), "No");
    // Read from the laid-out button once the dialog is open, so the tap follows the template if
    // the button moves.
    const Vec2 at = no->GetComponent<UIRect>()->ScreenRect().center();
    script->Add(InputEvent::FingerDown(1, at)).Add(InputEvent::FingerUp(1, at), 1);
    Frame(2);  // the release lands on the second frame
    // "Close" plays 0.15 s: the caller hears of the press once it has finished.
    Frame(6);
    // Counting the release's own frame, seven have run: 7 x 0.02 = 0.14 s, still short of 0.15 s.
    // The next makes 0.16 s, and with it come both the report and the removal from the canvas.
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(canvas.sceneObject().childCount(), 1u);
    Frame();
    EXPECT_EQ(reported, std::vector<ButtonType>{ButtonType::NO});
    EXPECT_EQ(canvas.sceneObject().childCount(), 0u);
}

TEST_F(DialogContainerTest, ABrokenContainerNamesTheFileAndThePlace) {
    struct Case {
        const char* name;
        const char* json;
        const char* path;
        const char* says;
    };
    // Each row gives a text, the JSON path the error must carry and a fragment of its message. An
    // empty path means the root, and list entries count from 0: in [null, 3] the null passes and
    // the 3 fails at /Templates/1.
    const Case cases[] = {
        {"not an object", R"([1])", "", "expected an object"},
        {"no name", R"({"Templates": []})", "/ContainerName", "names itself"},
        {"unknown key", R"({"ContainerName": "D", "Template": []})", "/Template", "only ContainerName and Templates"},
        {"templates not a list", R"({"ContainerName": "D", "Templates": "dialogs/GeneralDialog"})", "/Templates", "array"},
        {"a number entry", R"({"ContainerName": "D", "Templates": [null, 3]})", "/Templates/1", "prefab path or null"},
        {"a missing prefab", R"({"ContainerName": "D", "Templates": ["dialogs/NoSuchDialog"]})", "/Templates/0",
         "dialogs/NoSuchDialog"},
        {"a prefab without a dialog", R"({"ContainerName": "D", "Templates": ["prefabs/LifeIcon"]})", "/Templates/0",
         "has no dialog component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DialogContainer::Parse(ParseJsonText(c.json, "broken.json"), "broken.json", world.resources());
            // Reached only when Parse throws nothing; without it such a row would pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "broken.json");
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    auto empty = DialogContainer::Parse(ParseJsonText(R"({"ContainerName": "D", "Templates": [null]})", "ok.json"),
                                        "ok.json", world.resources());
    ASSERT_EQ(empty->Templates.size(), 1u);
    // A null entry keeps its slot as an empty reference, so the list size matches the text.
    EXPECT_FALSE(empty->Templates[0]);
}

}  // namespace
