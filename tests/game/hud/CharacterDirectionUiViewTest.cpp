#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/vcam/CameraDirector.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/hud/CharacterDirectionUiView.h"
#include "tests/game/hud/HudFixture.h"

using namespace engine;
using game::CharacterDirectionUiIcon;
using game::CharacterDirectionUiView;
using hud_testing::HudCharacter;

namespace {

// Turns its shot to the next yaw of its list every frame, in Update or in LateUpdate, as the
// rig's follow and end-of-match shots move.
class HudShotTurner : public Component {
public:
    Ref<SceneObject> shot;
    std::vector<float> yaws;
    bool late = false;
    void Update() override {
        if (!late) Turn();
    }
    void LateUpdate() override {
        if (late) Turn();
    }

private:
    void Turn() {
        const auto frame = static_cast<std::size_t>(time().frameCount());
        if (frame < yaws.size()) shot->transform().SetRotation(math::Euler({0, yaws[frame], 0}));
    }
};

// A 1000 x 500 screen, the camera at the origin looking along +z, the player and two rivals.
class CharacterDirectionUiViewTest : public hud_testing::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        Screen::Of(world).SetSize(1000, 500);
        camera = &MakeCamera();
        SceneObject& canvasObject = world.CreateObject("Canvas");
        canvas = &canvasObject.AddComponent<Canvas>();
        SceneObject& root = world.CreateObject("Markers", &canvasObject);
        root.AddComponent<UIRect>().sizeDelta = {0, 0};

        SceneObject& t = world.CreateObject("MarkerTemplate", &root);
        templateRect = &t.AddComponent<UIRect>();
        templateRect->sizeDelta = {100, 100};
        auto& icon = t.AddComponent<CharacterDirectionUiIcon>();
        icon.root = &t;
        icon.imageList.emplace_back(&t.AddComponent<Image>());
        t.SetActive(false);

        arrows = &root.AddComponent<CharacterDirectionUiView>();
        arrows->root = &root;
        arrows->iconTemplate = &icon;
        arrows->canvas = canvas;
        for (const char* n : {"Player", "Rival1", "Rival2"}) {
            characters.push_back(&MakeCharacter(n, {0, 0, 10}, 0, {0.2f, 0.4f, 0.6f, 1}));
            arrows->characterList.emplace_back(characters.back());
        }
    }
    // Puts rival 1 where the camera sees it at `offset` pixels from the screen's centre,
    // `depth` in front (negative: behind).
    void SeeRivalAt(const Vec2& offset, float depth) {
        Place(*characters[1], camera->ScreenToWorldPoint({500 + offset.x, 250 + offset.y, depth}));
    }
    const CharacterDirectionUiIcon& Marker(std::size_t i) const { return *arrows->iconList.at(i); }
    bool MarkerShown(std::size_t i) const { return Marker(i).sceneObject().activeSelf(); }

    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    UIRect* templateRect = nullptr;
    CharacterDirectionUiView* arrows = nullptr;
    std::vector<HudCharacter*> characters;
};

// The Part's examples on a 1000 x 500 screen with markers of half extent 50 x 50 pixels: at
// canvas scale 1 with 100-unit markers, and at scale 2 with 50-unit ones (the same pixels, half
// the canvas units).
TEST_F(CharacterDirectionUiViewTest, MarkersSitOnTheInnerBorderPointingAtTheRival) {
    struct Case {
        const char* name;
        Vec2 offset;
        float depth;
        bool shown;
        Vec2 pixels;  // the marker's place from the centre, in pixels
    };
    const Case cases[] = {
        {"beyond the right edge", {900, 100}, 10, true, {450, 50}},
        {"on the screen", {200, 100}, 10, false, {}},
        {"behind, mirrored to the border", {200, 100}, -10, true, {-400, -200}},
        {"behind at the horizon: the bottom edge", {200, 0}, -10, true, {-160, -200}},
        {"straight behind", {0, 0}, -10, true, {0, -200}},
    };
    for (const float scale : {1.0f, 2.0f}) {
        canvas->scaleFactor = scale;
        templateRect->sizeDelta = Vec2(100 / scale);
        arrows->Init();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            SeeRivalAt(c.offset, c.depth);
            testing_support::Step(world, 1);
            ASSERT_EQ(MarkerShown(1), c.shown);
            if (!c.shown) continue;
            const auto* rect = Marker(1).GetComponent<UIRect>();
            EXPECT_NEAR(rect->anchoredPosition().x, c.pixels.x / scale, 2e-3);
            EXPECT_NEAR(rect->anchoredPosition().y, c.pixels.y / scale, 2e-3);
            const Vec3 along = Marker(1).transform().rotation() * math::kRight;
            const Vec2 towards = glm::normalize(c.pixels);
            EXPECT_NEAR(along.x, towards.x, 1e-4);
            EXPECT_NEAR(along.y, towards.y, 1e-4);
        }
    }
    // The first example's turn, in degrees counter-clockwise from the right.
    SeeRivalAt({900, 100}, 10);
    testing_support::Step(world, 1);
    const Vec3 along = Marker(1).transform().rotation() * math::kRight;
    EXPECT_NEAR(glm::degrees(std::atan2(along.y, along.x)), 6.34f, 0.01f);
}

// The markers are placed by the camera the frame is drawn with. The camera director puts the
// camera at its shot after LateUpdate; a rival at (0, 5, 10) seen from the origin by a camera
// turned right by t degrees (60-degree lens, 1000 x 500) lies above the screen, so its marker
// sits on the top border at x = -400 sin t: frame N's turn shows in frame N, not N + 1.
// Whether the shot turns in Update or LateUpdate, and whether the markers came to life before
// or after the rig, makes no difference.
TEST_F(CharacterDirectionUiViewTest, MarkersFollowTheCameraInTheFrameItTurns) {
    camera->sceneObject().AddComponent<CameraDirector>().blendTime = 0;
    const std::vector<float> yaws = {0, 0, 50, 60, -20, -20, 70};  // by frame number, from 1
    struct Case {
        const char* name;
        bool turnLate;
        bool markersLast;
    };
    const Case cases[] = {
        {"turned in Update, markers made first", false, false},
        {"turned in Update, markers made last", false, true},
        {"turned in LateUpdate, markers made first", true, false},
        {"turned in LateUpdate, markers made last", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& shot = world.CreateObject("Shot");
        shot.AddComponent<VirtualCamera>().fieldOfView = 60;
        auto& turner = world.CreateObject("Turner").AddComponent<HudShotTurner>();
        turner.shot = &shot;
        turner.late = c.turnLate;
        // The frames still to come of this case, keyed by their numbers.
        const auto first = static_cast<std::size_t>(world.time().frameCount()) + 1;
        turner.yaws.assign(first, 0);
        turner.yaws.insert(turner.yaws.end(), yaws.begin() + 1, yaws.end());
        if (c.markersLast) {
            arrows->SetEnabled(false);
            arrows->SetEnabled(true);
        }
        arrows->Init();
        Place(*characters[1], {0, 5, 10});
        for (std::size_t frame = first; frame < turner.yaws.size(); ++frame) {
            const float t = turner.yaws[frame];
            SCOPED_TRACE("frame " + std::to_string(frame) + ", turned " + std::to_string(t));
            testing_support::Step(world, 1);
            ASSERT_EQ(world.time().frameCount(), frame);
            ASSERT_TRUE(MarkerShown(1));
            const Vec2 at = Marker(1).GetComponent<UIRect>()->anchoredPosition();
            EXPECT_NEAR(at.x, -400 * std::sin(glm::radians(t)), 1e-2);
            EXPECT_NEAR(at.y, 200, 1e-2);
        }
        world.Destroy(shot);
        world.Destroy(turner.sceneObject());
    }
}

TEST_F(CharacterDirectionUiViewTest, ThePlayerNeverHasAMarker) {
    arrows->Init();
    ASSERT_EQ(arrows->iconList.size(), 3u);
    EXPECT_FALSE(MarkerShown(0));
    Place(*characters[0], camera->ScreenToWorldPoint({2000, 250, 10}));  // far off to the right
    Place(*characters[2], camera->ScreenToWorldPoint({2000, 250, 10}));
    testing_support::Step(world, 2);
    EXPECT_FALSE(MarkerShown(0));
    EXPECT_TRUE(MarkerShown(2));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Marker(i).imageList[0]->color, (Color{0.2f, 0.4f, 0.6f, 1})) << i;
}

// Markers are decided afresh every frame: hidden from the frame after a rival fails, shown
// again when it stands again; a rival that is gone has none.
TEST_F(CharacterDirectionUiViewTest, AFailedRivalsMarkerHidesFromTheNextFrame) {
    arrows->Init();
    SeeRivalAt({900, 100}, 10);
    testing_support::Step(world, 1);
    ASSERT_TRUE(MarkerShown(1));
    characters[1]->Fail();
    EXPECT_TRUE(MarkerShown(1));
    testing_support::Step(world, 1);
    EXPECT_FALSE(MarkerShown(1));
    characters[1]->Fail(false);
    testing_support::Step(world, 1);
    EXPECT_TRUE(MarkerShown(1));
    world.Destroy(characters[1]->sceneObject());
    testing_support::Step(world, 1);
    EXPECT_FALSE(MarkerShown(1));
}

TEST_F(CharacterDirectionUiViewTest, InitRebuildsTheMarkersAndTakesTheMainCamera) {
    arrows->Init();
    arrows->Init();
    EXPECT_EQ(arrows->mainCamera.Get(), camera);
    EXPECT_EQ(arrows->root->childCount(), 4u);  // the template and three markers
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(Marker(i).transform().localPosition(), Vec3(0));
        EXPECT_EQ(Marker(i).transform().parent(), &arrows->root->transform());
    }
}

}  // namespace
