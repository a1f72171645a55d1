/*
 * Tests how overlay containers get from JSON to the screen. The first test loads the shipped
 * container through the resources, gives it to a group and shows each of its overlays, checking
 * that copies refer to their own parts and stack in the right order. The others feed small JSON
 * texts to the parser to pin down what an error reports, and check how a container field is saved
 * and loaded by asset path.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/PointerEventTrigger.h"
#include "game/overlays/DeInputUI.h"
#include "game/overlays/Fade.h"
#include "game/overlays/LoadingScreen.h"
#include "game/overlays/OverlayContainer.h"
#include "game/overlays/OverlayGroup.h"
#include "game/overlays/OverlayUI.h"
#include "game/overlays/TouchScreen.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using game::OverlayContainer;
using game::OverlayGroup;

namespace {

class OverlayContainerTest : public ui_testing::UIFixture {
protected:
    // No such file exists; the path only labels the errors, which is why the tests can expect it
    // back from e.file().
    std::shared_ptr<OverlayContainer> Parse(const std::string& text) {
        return OverlayContainer::Parse(world, Json::parse(text), "overlays/Broken.json");
    }
};

TEST_F(OverlayContainerTest, TheResidentContainerHoldsTheGamesOverlaysAndTheyShow) {
    auto container = world.resources().Load<OverlayContainer>("overlays/Resident");
    EXPECT_EQ(container->ContainerName, "Resident");
    EXPECT_EQ(container->assetPath, "overlays/Resident");
    ASSERT_EQ(container->Templates.size(), 5u);

    Canvas& canvas = MakeCanvas("Overlays", 10);
    auto& group = world.CreateObject("OverlayGroup").AddComponent<OverlayGroup>();
    group.overlayCanvas = Ref<Canvas>(&canvas);
    ASSERT_TRUE(group.Add(container));

    // The overlays are shown in a different order from the one they stack in, fade first and
    // holder last, so the child positions below come from display order and not from the order of
    // calls.
    game::Fade* fade = game::Fade::FadeOut({}, false, 0);
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->fadeImage);
    EXPECT_EQ(&fade->fadeImage->sceneObject(), &fade->sceneObject());  // the copy's own image
    EXPECT_EQ(fade->fadeImage->color, (Color{0, 0, 0, 1}));
    auto* screen = game::TouchScreen::Show([] {});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(&screen->eventTrigger->sceneObject(), &screen->sceneObject());
    ASSERT_NE(game::DeInputUI::On(), nullptr);
    auto* loading = group.Show<game::LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->loadingIcon);
    // The icon must be a child of this copy; a reference left pointing at the template would move
    // an icon nobody sees.
    EXPECT_EQ(loading->loadingIcon->transform().parent(), &loading->transform());
    auto* holder = game::OverlayUI::On();
    ASSERT_NE(holder, nullptr);
    // From the bottom: the UI holder, the touch screen, the blocker, the loading cover, the fade.
    const Transform& children = canvas.transform();
    EXPECT_EQ(&children.GetChild(0), &holder->transform());
    EXPECT_EQ(&children.GetChild(1), &screen->transform());
    EXPECT_EQ(&children.GetChild(3), &loading->transform());
    EXPECT_EQ(&children.GetChild(4), &fade->transform());

    // Removal goes by container name, yet it also unloads the asset stored under its path, even
    // though the local variable still holds the container.
    group.Remove("Resident");
    EXPECT_FALSE(world.resources().IsLoaded("overlays/Resident"));
}

// The path is a JSON pointer to the offending value: empty for a wrong root, the key for a missing
// or unknown member, and the index for a bad template. In [null, 3] the error is at index 1
// because null is an allowed entry.
TEST_F(OverlayContainerTest, ABrokenContainerNamesTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* jsonPath;
    };
    const Case cases[] = {
        {R"([])", ""},
        {R"({"Templates": []})", "/ContainerName"},
        {R"({"ContainerName": "X", "Templates": {}})", "/Templates"},
        {R"({"ContainerName": "X", "Templates": [null, 3]})", "/Templates/1"},
        {R"({"ContainerName": "X", "Templates": ["prefabs/GetItemText"]})", "/Templates/0"},
        {R"({"ContainerName": "X", "Extra": 1})", "/Extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A try block is used because the exception's file and path have to be inspected. Reaching
        // the line after Parse means nothing was thrown.
        try {
            Parse(c.text);
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "overlays/Broken.json");
            EXPECT_EQ(e.jsonPath(), c.jsonPath);
        }
    }
    EXPECT_THROW(Parse(R"({"ContainerName": "X", "Templates": ["overlays/Missing"]})"), LoadError);
    // A null template keeps its slot, so code that walks Templates has to expect empty entries.
    EXPECT_EQ(Parse(R"({"ContainerName": "X", "Templates": [null]})")->Templates.size(), 1u);
}

}  // namespace

namespace {

// Saving gives back the same path that loading took, so a field survives a round trip.
TEST_F(OverlayContainerTest, AFieldNamesAContainerByItsAssetPath) {
    using Codec = FieldCodec<std::shared_ptr<const OverlayContainer>>;
    std::shared_ptr<const OverlayContainer> field;
    Codec::Load(field, Json("overlays/Resident"), nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->ContainerName, "Resident");
    EXPECT_EQ(Codec::Save(field), Json("overlays/Resident"));
    // The field holds a container at this point, so the null has to clear it, not just leave it
    // alone.
    Codec::Load(field, Json(nullptr), nullptr);
    EXPECT_EQ(field, nullptr);
    // A missing asset and a value of the wrong type both reach the caller as FieldError, unlike
    // the LoadError thrown by Parse.
    EXPECT_THROW(Codec::Load(field, Json("overlays/Missing"), nullptr), FieldError);
    EXPECT_THROW(Codec::Load(field, Json(3), nullptr), FieldError);
}

}  // namespace
