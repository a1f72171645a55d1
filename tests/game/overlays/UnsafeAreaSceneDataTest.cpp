/*
 * Loads overlay descriptions through the scene loader and checks what a screen with unsafe side
 * margins does to them. The first test sets up the screen, parses and instantiates the prefab,
 * runs one frame, then reads the mask bars and the panel's rects. Bar rects are compared in screen
 * pixels, while the panel's offsets are in canvas units, which are two pixels each here. The
 * second test stops at parsing, where a bar reference to an unsuitable object has to raise a load
 * error.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIRect.h"
#include "game/overlays/UnsafeAreaAnchor.h"
#include "game/overlays/UnsafeAreaMask.h"
#include "support/LoadErrorOf.h"
#include "support/TestWorld.h"

using namespace engine;
using game::UnsafeAreaMask;

namespace {

// The mask and a panel with an anchor, as an overlay file writes them.
constexpr const char* kOverlay = R"({"object": {"name": "Overlay", "children": [
  {"name": "MaskCanvas", "components": [{"type": "Canvas", "scaleFactor": 2, "sortingOrder": 100}], "children": [
    {"name": "Mask", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                     {"type": "UnsafeAreaMask",
        "canvas": "Overlay/MaskCanvas", "leftMask": "Overlay/MaskCanvas/Mask/Left",
        "RightMask": "Overlay/MaskCanvas/Mask/Right", "originTrans": "Overlay/MaskCanvas/Mask/Origin",
        "miniCharacter": null}],
     "children": [
      {"name": "Left", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "anchoredPosition": [0, 0],
                                       "sizeDelta": [0, 0]}, {"type": "Image", "color": "#000000FF"}]},
      {"name": "Right", "components": [{"type": "UIRect", "anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 0.5], "anchoredPosition": [0, 0],
                                        "sizeDelta": [0, 0]}, {"type": "Image", "color": "#000000FF"}]},
      {"name": "Origin", "components": [{"type": "UIRect"}]}]}]},
  {"name": "Panel", "components": [{"type": "Canvas", "scaleFactor": 2}, {"type": "UnsafeAreaAnchor"}], "children": [
    {"name": "Header", "components": [{"type": "UIRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 80]}]},
    {"name": "Close", "components": [{"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                      "anchoredPosition": [-60, -40], "sizeDelta": [80, 80]},
                                     {"type": "UnsafeAreaAnchor", "IsSelfOnly": true}]}]}]}})";

TEST(UnsafeAreaSceneDataTest, AnOverlayFileMasksTheMarginsAndInsetsItsPanel) {
    World world{testing_support::TestOptions()};
    // Size and safe area are set before the overlay is instantiated, so its components meet these
    // margins from their first frame.
    Screen::Of(world).SetSize(2400, 1080);
    // The safe area starts at x = 96 and is 2208 wide, which leaves 2400 - 96 - 2208 = 96 pixels
    // on the right as well.
    Screen::Of(world).SetSafeArea({96, 0, 2208, 1080});
    const auto prefab = SceneLoader(world).ParsePrefab(kOverlay, "prefabs/Overlay.json");
    SceneObject& overlay = world.Instantiate(*prefab);
    testing_support::Step(world);

    UnsafeAreaMask* mask = UnsafeAreaMask::Instance();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->IsMasked());
    // In canvas units: 96 pixels divided by the canvas scaleFactor of 2.
    EXPECT_FLOAT_EQ(mask->MaskWidth(), 48);
    // As a share of the screen's width: 96 / 2400.
    EXPECT_FLOAT_EQ(mask->MaskViewPortWidth(), 0.04f);
    // The bars cover the unsafe pixels at each side.
    EXPECT_FLOAT_EQ(mask->leftMask->GetComponent<UIRect>()->ScreenRect().x, 0);
    EXPECT_FLOAT_EQ(mask->leftMask->GetComponent<UIRect>()->ScreenRect().width, 96);
    EXPECT_FLOAT_EQ(mask->RightMask->GetComponent<UIRect>()->ScreenRect().width, 96);
    EXPECT_FLOAT_EQ(mask->RightMask->GetComponent<UIRect>()->ScreenRect().x, 2400 - 96);

    // The header stretches across the panel: 48 units in from each side. The close button is
    // pinned right and has an anchor of its own as well as the panel's: it moves in by 48, once.
    const UIRect* header = overlay.transform().Find("Panel/Header")->sceneObject().GetComponent<UIRect>();
    EXPECT_FLOAT_EQ(header->offsetMin().x, 48);
    // For a rect stretched to both edges, an inset on the right is a negative offsetMax, so the
    // header ends up 96 units narrower in all.
    EXPECT_FLOAT_EQ(header->offsetMax().x, -48);
    const UIRect* close = overlay.transform().Find("Panel/Close")->sceneObject().GetComponent<UIRect>();
    // The authored -60 is kept and the inset added to it, giving -108; applying both anchors would
    // give -156.
    EXPECT_FLOAT_EQ(close->anchoredPosition().x, -60 - 48);
    EXPECT_FLOAT_EQ(close->anchoredPosition().y, -40);
}

// Bar exists but carries no components, so the path resolves and it is the missing graphic that
// has to fail the load.
TEST(UnsafeAreaSceneDataTest, ABarThatIsNoGraphicIsRefusedByName) {
    World world{testing_support::TestOptions()};
    const auto error = testing_support::LoadErrorOf([&] {
        SceneLoader(world).ParsePrefab(R"({"object": {"name": "Mask", "components": [{"type": "UnsafeAreaMask",
            "leftMask": "Mask/Bar"}], "children": [{"name": "Bar"}]}})",
                                       "prefabs/Mask.json");
    });
    ASSERT_TRUE(error);
    // The message must name the field as well as the problem, so that whoever edits the file can
    // find the bad reference.
    EXPECT_NE(std::string(error->what()).find("leftMask"), std::string::npos) << error->what();
    EXPECT_NE(std::string(error->what()).find("has no"), std::string::npos) << error->what();
}

}  // namespace
