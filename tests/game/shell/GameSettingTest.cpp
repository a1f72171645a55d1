/*
 * Checks how the game's settings get their values: the built-in defaults, a settings file, JSON
 * written inline, saving back to JSON, and the errors that broken input gives. Tests on the
 * fixture write small JSON assets into a temporary folder and load them through a World rooted
 * there; the others use a World on the shared test options. Settings name their containers by
 * asset path, and loading the settings loads those containers too, so a broken container shows up
 * as an error at the settings field that names it. A World is created before anything is loaded by
 * path.
 */
#include "game/shell/GameSetting.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/SceneLoader.h"
#include "game/dialogs/DialogContainer.h"
#include "game/overlays/OverlayContainer.h"
#include "game/sound/BGMContainer.h"
#include "support/LoadErrorOf.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;
using game::GameSetting;

namespace {

// The partial files in the later tests rely on these values: a field that a file leaves out must
// still hold its default after loading.
TEST(GameSettingTest, ANewSettingHoldsTheDefaults) {
    const GameSetting s;
    EXPECT_EQ(s.FrameRate, 60);
    EXPECT_EQ(s.MaxThreadCount, 8);
    EXPECT_TRUE(s.ResidentialSoundAssetList.empty());
    EXPECT_EQ(s.ResidentialDialogAsset, nullptr);
    EXPECT_TRUE(s.DefaultButtonDescList.empty());
    EXPECT_EQ(s.ResidentialOverlayAsset, nullptr);
    EXPECT_TRUE(s.KeepAliveOverlayObjects.empty());
    EXPECT_TRUE(s.HistoryClearSceneNameList.empty());
    // Only the two ends of the URL are checked, so the host between them can change without
    // touching this test.
    EXPECT_TRUE(s.BaseUrlAtNoLogin.starts_with("https://"));
    EXPECT_TRUE(s.BaseUrlAtNoLogin.ends_with("/quillbeck/development/v1/assetbundle/"));
    EXPECT_EQ(s.EditorPlatformName, "editor");
    EXPECT_EQ(s.EditorPlatformNameForMac, "editor_mac");
    EXPECT_EQ(s.SavedFolder, "Cache");
    EXPECT_EQ(s.SavedExtension, ".bin");
    EXPECT_EQ(s.MaxActiveAssetLoaderCount, 64);
    EXPECT_EQ(s.WwwRequestTimeout, 30.0f);
    EXPECT_EQ(s.DomainKey, "Domain Key");
    EXPECT_EQ(s.RequestTimeOut, 10);
    EXPECT_EQ(s.UniWebResponseBufferSize, 4194304);
}

// The folder belongs to the fixture and each World is a local of a test body, so the World is gone
// before the folder it reads from.
class GameSettingFileTest : public ::testing::Test {
protected:
    testing_support::TempFolder folder{"game-setting"};
    // Takes the asset path as the settings would name it, without the extension: "settings/Title"
    // becomes settings/Title.json in the folder. Writing the same path again replaces the text.
    void Write(const std::string& assetPath, const std::string& text) {
        const auto file = folder.path() / (assetPath + ".json");
        // An ofstream does not create folders, and its state is not checked here, so without this
        // line the text would be lost without a word.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before any load that follows.
        std::ofstream(file) << text;
    }
    // A world on the temporary folder, which also has the game's music container and clip.
    std::unique_ptr<World> TempWorld() {
        std::filesystem::create_directories(folder.path() / "sound");
        // The clips go along with the container because a clip that cannot be loaded fails its
        // container, as the settings/E case below shows. With skip_existing, a file the test has
        // already written under one of these names is kept instead of raising an error.
        for (const char* f : {"sound/BGMContainer.json", "sound/BGM_001.ogg", "sound/BGM_002.ogg"})
            std::filesystem::copy_file(testing_support::AssetsDir() / f, folder.path() / f,
                                       std::filesystem::copy_options::skip_existing);
        WorldOptions o = testing_support::TestOptions();
        o.assetsRoot = folder.path();
        return std::make_unique<World>(std::move(o));
    }
};

TEST_F(GameSettingFileTest, AFileSetsWhatItNamesAndLeavesTheRestAtTheDefaults) {
    // The list holds a real container and a null, to show that null is a legal entry and not only
    // a legal value for a single asset field. MaxThreadCount is left out on purpose and is
    // expected at 8 below.
    Write("settings/Title", R"({"FrameRate": 30, "ResidentialSoundAssetList": ["sound/BGMContainer", null],
        "KeepAliveOverlayObjects": ["Fade"], "ResidentialDialogAsset": null, "DefaultButtonDescList": [],
        "ResidentialOverlayAsset": null})");
    auto world = TempWorld();
    const auto s = world->resources().Load<GameSetting>("settings/Title");
    EXPECT_EQ(s->assetPath, "settings/Title");
    EXPECT_EQ(s->FrameRate, 30);
    EXPECT_EQ(s->MaxThreadCount, 8);
    ASSERT_EQ(s->ResidentialSoundAssetList.size(), 2u);
    // Bound to the base class so that typeid reports the class of the object itself: the file's
    // "class" field, not the type of the list, decides what is built.
    const templates::SoundContainer& first = *s->ResidentialSoundAssetList[0];
    EXPECT_EQ(typeid(first), typeid(templates::BGMContainer));
    // Equal pointers mean that a second load of the path returns the container already held, not
    // another copy.
    EXPECT_EQ(s->ResidentialSoundAssetList[0], world->resources().Load<templates::SoundContainer>("sound/BGMContainer"));
    // A null entry keeps its place in the list, so code that walks the list has to expect null
    // pointers.
    EXPECT_EQ(s->ResidentialSoundAssetList[1], nullptr);
    EXPECT_EQ(s->KeepAliveOverlayObjects, std::vector<std::string>{"Fade"});
    EXPECT_EQ(s->ResidentialDialogAsset, nullptr);
    EXPECT_TRUE(s->DefaultButtonDescList.empty());
    EXPECT_EQ(s->ResidentialOverlayAsset, nullptr);
}

TEST(GameSettingAssetsTest, TheResidentContainersAndButtonDescriptionsLoadWithTheSettings) {
    // The codec below is not handed this World, yet the pointer comparisons show that it takes the
    // containers from this World's resources, so the World has to exist first.
    World world{testing_support::TestOptions()};
    std::shared_ptr<const GameSetting> s;
    FieldCodec<std::shared_ptr<const GameSetting>>::Load(s, Json::parse(R"({
        "ResidentialOverlayAsset": "overlays/Resident", "ResidentialDialogAsset": "dialogs/DialogContainer",
        "DefaultButtonDescList": [{"ButtonType": "YES", "LocalTexLabel": "OK", "SoundName": "SE_001"},
                                  {"ButtonType": "NA", "LocalTextKey": "dialog.na"}]})"), nullptr);
    // The ASSERT checks stop the test before a null pointer is dereferenced or a missing list
    // entry is read.
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->ResidentialOverlayAsset, nullptr);
    EXPECT_EQ(s->ResidentialOverlayAsset->ContainerName, "Resident");
    EXPECT_EQ(s->ResidentialOverlayAsset, world.resources().Load<game::OverlayContainer>("overlays/Resident"))
        << "one loaded container, shared";
    EXPECT_FALSE(s->ResidentialOverlayAsset->Templates.empty());
    ASSERT_NE(s->ResidentialDialogAsset, nullptr);
    EXPECT_EQ(s->ResidentialDialogAsset->ContainerName, "Dialogs");
    EXPECT_EQ(s->ResidentialDialogAsset, world.resources().Load<game::DialogContainer>("dialogs/DialogContainer"));
    ASSERT_EQ(s->DefaultButtonDescList.size(), 2u);
    const game::ButtonDesc& yes = s->DefaultButtonDescList[0];
    EXPECT_EQ(yes.buttonType, game::ButtonType::YES);
    EXPECT_EQ(yes.LocalTexLabel, "OK");
    EXPECT_EQ(yes.SoundName, "SE_001");
    // Fields that an entry leaves out stay empty; nothing is filled in from the button type.
    EXPECT_TRUE(yes.LocalTextKey.empty());
    const game::ButtonDesc& na = s->DefaultButtonDescList[1];
    EXPECT_EQ(na.buttonType, game::ButtonType::NA);
    EXPECT_EQ(na.LocalTextKey, "dialog.na");
    EXPECT_TRUE(na.LocalTexLabel.empty());
    EXPECT_TRUE(na.SoundName.empty());

    // Written back, the containers are their paths again and the descriptions their fields.
    const Json saved = FieldCodec<std::shared_ptr<const GameSetting>>::Save(s);
    EXPECT_EQ(saved["ResidentialOverlayAsset"], Json("overlays/Resident"));
    EXPECT_EQ(saved["ResidentialDialogAsset"], Json("dialogs/DialogContainer"));
    EXPECT_EQ(saved["DefaultButtonDescList"][0]["ButtonType"], Json("YES"));
    EXPECT_EQ(saved["DefaultButtonDescList"][1]["LocalTextKey"], Json("dialog.na"));
}

TEST_F(GameSettingFileTest, ASceneNamesItsSettingsByPathOrWritesThemInline) {
    Write("settings/Main", R"({"MaxThreadCount": 2})");
    auto world = TempWorld();
    std::shared_ptr<const GameSetting> byPath, inline_, none;
    FieldCodec<std::shared_ptr<const GameSetting>>::Load(byPath, Json("settings/Main"), nullptr);
    FieldCodec<std::shared_ptr<const GameSetting>>::Load(inline_, Json::parse(R"({"FrameRate": 24})"), nullptr);
    // A JSON null is no error: it leaves the pointer null.
    FieldCodec<std::shared_ptr<const GameSetting>>::Load(none, Json(nullptr), nullptr);
    EXPECT_EQ(byPath->MaxThreadCount, 2);
    EXPECT_EQ(inline_->FrameRate, 24);
    EXPECT_EQ(none, nullptr);
    // Saving keeps the form the settings came in: those loaded by path become the path string
    // again, and inline ones become an object with their fields.
    EXPECT_EQ(FieldCodec<std::shared_ptr<const GameSetting>>::Save(byPath), Json("settings/Main"));
    EXPECT_EQ(FieldCodec<std::shared_ptr<const GameSetting>>::Save(inline_)["FrameRate"], Json(24));
}

// Each case loads one broken settings file and checks where the error points. For a fault inside a
// container, the file and JSON path are those of the settings field, and the place inside the
// container is part of the message: settings/E reports /ResidentialSoundAssetList/0, with
// /Resources/0/Clip in its text.
TEST_F(GameSettingFileTest, BrokenSettingsAndContainersAreErrorsAtTheirPlace) {
    Write("sound/NoClass", R"({"ContainerName": "X"})");
    Write("sound/BadClass", R"({"class": "MusicBox", "ContainerName": "X"})");
    Write("sound/BadField", R"({"class": "SEContainer", "Resources": [{"Name": "A", "Clip": "sound/Nope"}]})");
    Write("sound/Unknown", R"({"class": "SEContainer", "Volume": 1})");
    Write("prefabs/Plain", R"({"object": {"name": "Plain"}})");
    // The leading null is accepted, so the error comes from the second entry, a prefab without an
    // overlay. BadEntry below uses the same layout, which is why its message names /Templates/1.
    Write("overlays/NotAnOverlay", R"({"ContainerName": "X", "Templates": [null, "prefabs/Plain"]})");
    Write("dialogs/BadEntry", R"({"ContainerName": "X", "Templates": [null, 3]})");
    // The three expectations are matched differently: file as the end of the reported name,
    // jsonPath exactly, and message as a part of the text.
    struct Case {
        const char* assetPath;
        const char* text;  // the settings file
        const char* file;  // the file named
        const char* jsonPath;
        const char* message;
    };
    // Give a new case an unused settings path, so that no case can meet a file or a loaded result
    // left by another; all of them share one World.
    const Case cases[] = {
        {"settings/A", R"({"FrameRate": "fast"})", "settings/A.json", "/FrameRate", "expected an integer"},
        {"settings/B", R"({"ResidentialSoundAssetList": ["sound/Missing"]})", "settings/B.json",
         "/ResidentialSoundAssetList/0", "the sound container file is missing"},
        {"settings/C", R"({"ResidentialSoundAssetList": ["sound/NoClass"]})", "settings/C.json",
         "/ResidentialSoundAssetList/0", "a sound container names its class: one of BGMContainer, JingleContainer, SEContainer, VoiceContainer"},
        {"settings/D", R"({"ResidentialSoundAssetList": ["sound/BadClass"]})", "settings/D.json",
         "/ResidentialSoundAssetList/0", "no sound container class is named 'MusicBox'"},
        {"settings/E", R"({"ResidentialSoundAssetList": ["sound/BadField"]})", "settings/E.json",
         "/ResidentialSoundAssetList/0", "/Resources/0/Clip: cannot load the asset 'sound/Nope'"},
        {"settings/F", R"({"ResidentialSoundAssetList": ["sound/Unknown"]})", "settings/F.json",
         "/ResidentialSoundAssetList/0", "unknown field 'Volume'"},
        {"settings/G", R"({"ResidentialDialogAsset": "dialogs/Missing"})", "settings/G.json", "/ResidentialDialogAsset",
         "the dialog container file is missing"},
        {"settings/H", R"({"DefaultButtonDescList": [{"ButtonType": "YES"}, {"ButtonType": "MAYBE"}]})", "settings/H.json",
         "/DefaultButtonDescList/1/ButtonType", "MAYBE"},
        {"settings/I", R"({"ResidentialOverlayAsset": []})", "settings/I.json", "/ResidentialOverlayAsset",
         "expected an asset path or null"},
        {"settings/L", R"({"ResidentialOverlayAsset": "overlays/NotAnOverlay"})", "settings/L.json",
         "/ResidentialOverlayAsset", "has no overlay on its root"},
        {"settings/M", R"({"ResidentialDialogAsset": "dialogs/BadEntry"})", "settings/M.json",
         "/ResidentialDialogAsset", "/Templates/1: expected a prefab path or null"},
        {"settings/N", R"({"DefaultButtonDescList": [{"ButtonType": "NO", "Sound": "SE_001"}]})", "settings/N.json",
         "/DefaultButtonDescList/0/Sound", "unknown field 'Sound'"},
        {"settings/O", R"({"DefaultButtonDescList": {"ButtonType": "NO"}})", "settings/O.json",
         "/DefaultButtonDescList", "expected"},
        {"settings/J", R"([60])", "settings/J.json", "/", "expected an object of settings"},
        {"settings/K", R"({"FrameRat": 60})", "settings/K.json", "/FrameRat", "unknown field 'FrameRat'"},
        {"settings/P", R"({"FrameRate": -5})", "settings/P.json", "/FrameRate", "a frame rate is 1 to 1000 frames a second, not -5"},
        {"settings/Q", R"({"FrameRate": 0})", "settings/Q.json", "/FrameRate", "a frame rate is 1 to 1000 frames a second, not 0"},
        {"settings/R", R"({"FrameRate": 100000})", "settings/R.json", "/FrameRate", "not 100000"},
    };
    auto world = TempWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assetPath);
        // Written after the World was made, so this relies on assets being looked up when they are
        // loaded and not listed at the start.
        Write(c.assetPath, c.text);
        const auto e = testing_support::LoadErrorOf([&] { world->resources().Load<GameSetting>(c.assetPath); });
        // The error is dereferenced next, so a case that loads without one ends the whole test and
        // the cases after it do not run.
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->file().ends_with(c.file)) << e->file();
        // The table writes "/" for the top of the document, where the reported path is empty. The
        // std::string makes this a comparison of text; two plain literals would compare addresses.
        EXPECT_EQ(e->jsonPath(), c.jsonPath == std::string("/") ? "" : c.jsonPath);
        EXPECT_NE(e->message().find(c.message), std::string::npos) << e->message();
    }
}

// Settings written inline in a scene: a bad frame rate stops the scene's load at its field, and
// the frame rates at the ends of the range are taken.
TEST(GameSettingSceneTest, ASceneWhoseSettingsAskForNoFrameRateDoesNotLoad) {
    World world{testing_support::TestOptions()};
    // The rate is pasted in as raw JSON, so "-5" arrives as a number, not a string. The closing
    // brackets must match the opening part: settings, component, component list, object, object
    // list, scene.
    const auto scene = [](const std::string& frameRate) {
        return R"({"objects": [{"name": "Scene", "components": [{"type": "InGameScene", "gameSetting": {"FrameRate": )" +
               frameRate + "}}]}]}";
    };
    // 0 and 1001 lie one step outside the range, and the loop further down takes 1 and 1000, so
    // together they pin both limits exactly.
    for (const char* bad : {"-5", "0", "1001"}) {
        SCOPED_TRACE(bad);
        // The scene text is passed in directly; the file name is given so that the error can
        // report it.
        const auto e = testing_support::LoadErrorOf([&] { SceneLoader(world).ParseScene(scene(bad), "scenes/Bad.json"); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->file(), "scenes/Bad.json");
        // For inline settings the path starts at the top of the scene, so it leads through the
        // object and the component to the field, where a settings file would give just /FrameRate.
        EXPECT_EQ(e->jsonPath(), "/objects/0/components/0/gameSetting/FrameRate");
        EXPECT_NE(e->message().find(std::string("not ") + bad), std::string::npos) << e->message();
    }
    for (const char* good : {"1", "1000"}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(SceneLoader(world).ParseScene(scene(good), "scenes/Good.json").size(), 1u);
    }
}

}  // namespace
