/*
 * Checks the scale of the minimap and the place, heading, colour, drawing order and visibility of
 * its icons, on a map put together by hand under a canvas. Init works out the scale and makes one
 * icon for each entry of characterList, in the same order; the frames after it move, turn and hide
 * those icons. The tests therefore call Init, change a character, step a frame and only then read
 * the icon.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/hud/MiniMapUiView.h"
#include "tests/game/hud/HudFixture.h"

using namespace engine;
using game::MiniMapUiIcon;
using game::MiniMapUiView;
using hud_testing::HudCharacter;

namespace {

// One colour for each character, all different, so an icon that took its neighbour's colour would
// show up.
constexpr Color kColors[] = {{0.84f, 0.37f, 0, 1}, {0.34f, 0.71f, 0.91f, 1}, {0, 0.62f, 0.45f, 1}};

class MiniMapUiViewTest : public hud_testing::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& mapObject = world.CreateObject("MiniMap", &canvas);
        mapObject.AddComponent<UIRect>().sizeDelta = {410, 410};
        SceneObject& background = world.CreateObject("Background", &mapObject);
        auto& backgroundRect = background.AddComponent<UIRect>();
        backgroundRect.sizeDelta = {410, 410};
        SceneObject& root = world.CreateObject("Icons", &mapObject);
        root.AddComponent<UIRect>().sizeDelta = {0, 0};
        world.CreateObject("Frame", &root).AddComponent<UIRect>();  // something else drawn with the icons

        // The template: an icon whose heading part carries a body and a notch.
        SceneObject& t = world.CreateObject("IconTemplate", &root);
        t.AddComponent<UIRect>();
        SceneObject& heading = world.CreateObject("Heading", &t);
        heading.AddComponent<UIRect>();
        auto& icon = t.AddComponent<MiniMapUiIcon>();
        // The part that turns is this child, while the icon's own object is the one that moves.
        // The tests read the heading from one transform and the place from the other.
        icon.root = &heading;
        for (const char* part : {"Body", "Notch"}) {
            SceneObject& p = world.CreateObject(part, &heading);
            p.AddComponent<UIRect>();
            icon.imageList.emplace_back(&p.AddComponent<Image>());
        }
        t.SetActive(false);

        map = &mapObject.AddComponent<MiniMapUiView>();
        map->root = &root;
        map->background = &backgroundRect;
        map->iconTemplate = &icon;
        for (int i = 0; i < 3; ++i) {
            characters.push_back(&MakeCharacter("C" + std::to_string(i), {static_cast<float>(i), 0, 0}, 0, kColors[i]));
            // Both lists are filled in the same order, so Icon(i), characters[i] and kColors[i]
            // belong together.
            map->characterList.emplace_back(characters.back());
        }
    }
    // Usable only after Init, since at() throws when there is no such icon. Init makes new icons,
    // so a reference must not be kept across it.
    MiniMapUiIcon& Icon(std::size_t i) const { return *map->iconList.at(i); }

    MiniMapUiView* map = nullptr;
    std::vector<HudCharacter*> characters;
};

TEST_F(MiniMapUiViewTest, ScaleIsTheBackgroundLessItsEdgesOverTheStageWidth) {
    struct Case {
        float width, edge, stage, scale;
    };
    // The scale is (width - 2 * edge) / stage: (410 - 10) / 40 = 10, 410 / 41 = 10, (210 - 10) /
    // 40 = 5 and (410 - 10) / 20 = 20.
    const Case cases[] = {{410, 5, 40, 10}, {410, 0, 41, 10}, {210, 5, 40, 5}, {410, 5, 20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Only the width changes and the height stays 410, so the third case also shows that the
        // height has no say in the scale.
        map->background->sizeDelta.x = c.width;
        map->edgeSize = c.edge;
        map->Init(c.stage);
        EXPECT_FLOAT_EQ(map->mapScale, c.scale);
    }
}

// World x and z become the map's x and y, whatever the height; the heading turns the icon's
// heading part clockwise as the character turns clockwise seen from above.
TEST_F(MiniMapUiViewTest, IconsTakeTheCharactersPlaceAndHeading) {
    // The expected places below need a scale of 10, which follows from the width of 410 and an
    // edgeSize left at 5: (410 - 10) / 40.
    map->Init(40);
    struct Case {
        Vec3 position;
        float yaw;
        Vec2 local;
        Vec2 pointing;  // where the icon's up points on the screen
    };
    // At scale 10 the position (3, 7, -2) lands on (30, -20), and the height of 7 drops out. A yaw
    // of 90 faces +x, so the icon's up must point right, which is a turn of -90 degrees about the
    // screen's z axis.
    const Case cases[] = {
        {{3, 7, -2}, 0, {30, -20}, {0, 1}},
        {{3, -3, -2}, 90, {30, -20}, {1, 0}},
        {{-1.5f, 0, 4}, 180, {-15, 40}, {0, -1}},
        {{0, 0, 0}, 270, {0, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        // Moves the middle character, so an icon that followed the first or the last entry would
        // fail.
        Place(*characters[1], c.position);
        characters[1]->playerView->transform().SetRotation(math::Euler({0, c.yaw, 0}));
        testing_support::Step(world, 1);
        const Vec3 local = Icon(1).transform().localPosition();
        EXPECT_NEAR(local.x, c.local.x, 1e-4);
        EXPECT_NEAR(local.y, c.local.y, 1e-4);
        const Vec3 up = Icon(1).root->transform().rotation() * math::kUp;
        EXPECT_NEAR(up.x, c.pointing.x, 1e-5);
        EXPECT_NEAR(up.y, c.pointing.y, 1e-5);
        EXPECT_NEAR(up.z, 0, 1e-5);
    }
}

TEST_F(MiniMapUiViewTest, TheFirstCharactersIconIsDrawnOnTopAndEachTakesItsColour) {
    map->Init(40);
    ASSERT_EQ(map->iconList.size(), 3u);
    // Later siblings draw over earlier ones.
    const int first = Icon(0).transform().GetSiblingIndex();
    EXPECT_GT(first, Icon(1).transform().GetSiblingIndex());
    EXPECT_GT(Icon(1).transform().GetSiblingIndex(), Icon(2).transform().GetSiblingIndex());
    // The icons fill the lowest places under the root: the third character's at 0, the second's at
    // 1, the first's at 2. The frame and the template come after them and are drawn over them.
    EXPECT_EQ(first, 2) << "all icons beneath the other children of the root";
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Icon(i).sceneObject().activeSelf()) << "icons show though the template is hidden";
        for (const auto& image : Icon(i).imageList) EXPECT_EQ(image->color, kColors[i]);
    }
    // A new Init replaces the icons rather than adding to them.
    map->Init(40);
    // Gives the replaced icons a frame to leave the root before its children are counted.
    testing_support::Step(world, 1);
    EXPECT_EQ(map->root->childCount(), 5u);  // the frame, the template and three icons
}

TEST_F(MiniMapUiViewTest, AFailedCharactersIconHidesFromTheNextFrameUntilTheNextInit) {
    map->Init(40);
    testing_support::Step(world, 1);
    characters[1]->Fail();
    EXPECT_TRUE(Icon(1).sceneObject().activeSelf()) << "nothing changes before the frame's updates";
    testing_support::Step(world, 1);
    EXPECT_FALSE(Icon(1).sceneObject().activeSelf());
    EXPECT_TRUE(Icon(0).sceneObject().activeSelf());
    EXPECT_TRUE(Icon(2).sceneObject().activeSelf());
    // Standing again (a new attempt) is not enough; the next Init shows it.
    characters[1]->Fail(false);
    // Several frames, so that an icon coming back late would be noticed too.
    testing_support::Step(world, 3);
    EXPECT_FALSE(Icon(1).sceneObject().activeSelf());
    map->Init(40);
    testing_support::Step(world, 1);
    EXPECT_TRUE(Icon(1).sceneObject().activeSelf());
    // A character that is gone is out as well.
    world.Destroy(characters[2]->sceneObject());
    // The entry stays in characterList although its character is gone, so the map has to cope with
    // a dead reference. characters[2] must not be used from here on.
    testing_support::Step(world, 1);
    EXPECT_FALSE(Icon(2).sceneObject().activeSelf());
}

}  // namespace
