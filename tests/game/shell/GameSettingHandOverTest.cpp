// What the overlay group and the dialog manager take from the settings at each hand-over: the
// resident containers (appended every time, as scene starts repeat), the keep-alive list, and the
// default button descriptions (a later one of a kind replaces an earlier one).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "game/dialogs/DialogManager.h"
#include "game/overlays/DeInputUI.h"
#include "game/overlays/Fade.h"
#include "game/overlays/OverlayGroup.h"
#include "game/shell/ShellFixture.h"

namespace {

using game::ButtonType;
using game::DialogManager;
using game::GeneralDialog;
using game::OverlayGroup;

// Builds a registry with an overlay group and a dialog manager under its scene object, but stops
// short of the hand-over. A test calls SetupGameSetting itself, so it can look at both managers
// before and after.
class GameSettingHandOverTest : public shell_testing::ShellFixture {
protected:
    game::GameRegistry* registry = nullptr;
    OverlayGroup* overlays = nullptr;
    DialogManager* dialogs = nullptr;
    std::shared_ptr<game::GameSetting> resident = Setting();

    // The base SetUp has to come first, since the registry and canvases are made in the world it
    // prepares. Each manager gets its canvas here, because what it shows is expected to hang below
    // that canvas.
    void SetUp() override {
        ShellFixture::SetUp();
        registry = &MakeRegistry();
        overlays = &world.CreateObject("OverlayGroup", &registry->sceneObject()).AddComponent<OverlayGroup>();
        overlays->overlayCanvas = &Canvas("OverlayCanvas", *overlays);
        dialogs = &world.CreateObject("DialogManager", &registry->sceneObject()).AddComponent<DialogManager>();
        engine::Canvas& dialogCanvas = Canvas("DialogCanvas", *dialogs);
        dialogCanvas.sceneObject().AddComponent<engine::UIGroup>();
        dialogs->dialogCanvas = &dialogCanvas;

        resident->ResidentialOverlayAsset = world.resources().Load<game::OverlayContainer>("overlays/Resident");
        resident->ResidentialDialogAsset = world.resources().Load<game::DialogContainer>("dialogs/DialogContainer");
        resident->KeepAliveOverlayObjects = {"Fade"};
        // Three cases in one list: YES comes twice, so the later "OK" with its sound must win over
        // "Sure"; NO comes once; NA is left out and must fall back on its own label.
        resident->DefaultButtonDescList = {{ButtonType::YES, "", "Sure", ""},
                                           {ButtonType::NO, "", "Nope", ""},
                                           {ButtonType::YES, "", "OK", "SE_001"}};
    }
    // The canvas object is made a child of the given component's object, so it belongs to that
    // manager.
    engine::Canvas& Canvas(const char* name, engine::Component& below) {
        engine::SceneObject& o = world.CreateObject(name, &below.sceneObject());
        return o.AddComponent<engine::Canvas>();
    }
    // Needs a content entry for the kind and a Text somewhere below its button, as neither lookup
    // is checked.
    static std::string Label(const GeneralDialog& d, ButtonType t) {
        return d.GetButtonContent(t).button->sceneObject().GetComponentInChildren<engine::Text>(true)->text();
    }
};

TEST_F(GameSettingHandOverTest, EachHandOverAppendsTheResidentContainersAgain) {
    EXPECT_TRUE(overlays->containers().empty());
    EXPECT_TRUE(dialogs->containers().empty());
    registry->SetupGameSetting(resident.get());
    // The sizes are asserted rather than expected, because the next checks index element 0.
    ASSERT_EQ(overlays->containers().size(), 1u);
    ASSERT_EQ(dialogs->containers().size(), 1u);
    EXPECT_EQ(overlays->containers()[0], resident->ResidentialOverlayAsset);
    EXPECT_EQ(dialogs->containers()[0], resident->ResidentialDialogAsset);

    // The same settings again: 1 + 1 gives 2, so the managers append without looking for a
    // container they already hold.
    registry->SetupGameSetting(resident.get());
    EXPECT_EQ(overlays->containers().size(), 2u);
    EXPECT_EQ(dialogs->containers().size(), 2u);

    // A scene whose settings name no containers adds none and takes none away.
    registry->SetupGameSetting(Setting().get());
    EXPECT_EQ(overlays->containers().size(), 2u);
    EXPECT_EQ(dialogs->containers().size(), 2u);
}

TEST_F(GameSettingHandOverTest, TheResidentContainersShowTheGamesOverlaysAndDialogs) {
    ASSERT_EQ(overlays->Show<game::Fade>(), nullptr) << "no container before the hand-over";
    registry->SetupGameSetting(resident.get());
    game::Fade* fade = overlays->Show<game::Fade>();
    ASSERT_NE(fade, nullptr);
    // The overlay is parented directly to the canvas set in SetUp, not to the group's own object.
    EXPECT_EQ(&fade->transform().parent()->sceneObject(), &overlays->overlayCanvas->sceneObject());
    ASSERT_NE(overlays->Show<game::DeInputUI>(), nullptr);

    // The keep-alive list came with the same settings: the fade stays, the blocker goes.
    overlays->Shutdown();
    // "Fade" is in KeepAliveOverlayObjects, so the very same instance survives Shutdown; DeInputUI
    // is not, so looking it up gives null.
    EXPECT_EQ(overlays->Get<game::Fade>(), fade);
    EXPECT_EQ(overlays->Get<game::DeInputUI>(), nullptr);

    GeneralDialog* d = dialogs->Show<GeneralDialog>("Caption", "Message", {}, ButtonType::YES, ButtonType::NO);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(&d->transform().parent()->sceneObject(), &dialogs->dialogCanvas->sceneObject());
}

TEST_F(GameSettingHandOverTest, TheLaterDescriptionOfAKindLabelsItsButton) {
    registry->SetupGameSetting(resident.get());
    std::vector<std::string> sounds;
    dialogs->SetDefaultOnPlaySoundListener([&sounds](const std::string& name) { sounds.push_back(name); });
    GeneralDialog* d = dialogs->Show<GeneralDialog>("", "", {}, ButtonType::YES, ButtonType::NO, ButtonType::NA);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Label(*d, ButtonType::YES), "OK");
    EXPECT_EQ(Label(*d, ButtonType::NO), "Nope");
    EXPECT_EQ(Label(*d, ButtonType::NA), "N/A") << "no description: the kind's own label";
    // Opening takes a number of frames. The loop stops at the first frame in which the dialog is
    // open and gives up after 120; the assertion after it then reports a dialog that never opened.
    for (int i = 0; i < 120 && !d->IsOpened(); ++i) testing_support::Step(world);
    ASSERT_TRUE(d->IsOpened());
    d->GetButtonContent(ButtonType::YES).button->Click();
    // Comparing the whole list shows that one click played one sound, the one from the later YES
    // entry. The earlier entry's empty sound name would show up here as an extra or different
    // element.
    EXPECT_EQ(sounds, std::vector<std::string>{"SE_001"});
}

}  // namespace
