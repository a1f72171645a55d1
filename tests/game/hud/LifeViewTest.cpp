/*
 * Checks the two kinds of life row, one standing in the scene and one drawn on the screen, and the
 * energy gauge. The fixture builds a small world with a hidden icon template, a tagged camera and
 * a target, and MakeRow wires a row of either kind to them. A row test calls Init first, then
 * changes the life through SetLife or SetDamage, and reads the outcome from the icons' colours.
 * Frames are stepped where a fade or a placement against the camera has to run.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/vcam/CameraDirector.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/hud/EnergyBarView.h"
#include "game/hud/LifeUiView.h"
#include "game/hud/LifeView.h"
#include "support/TestWorld.h"

using namespace engine;
using game::EnergyBarView;
using game::LifeIcon;
using game::LifeRow;
using game::LifeUiView;
using game::LifeView;

namespace {

class LifeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& t = world.CreateObject("IconTemplate");
        t.AddComponent<UIRect>();
        auto& image = t.AddComponent<Image>();
        auto& icon = t.AddComponent<LifeIcon>();
        icon.icon = &image;
        icon.root = &t;
        // The template itself stays hidden; the icons Init makes from it are expected to be active
        // all the same.
        t.SetActive(false);
        iconTemplate = &icon;
        SceneObject& cam = world.CreateObject("Camera");
        // No row is handed this camera. The tag marks it as the main one, and the first test
        // expects a row to hold it in mainCamera after Init.
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        cam.transform().SetPosition({0, 5, -10});
        camera = &cam;
        target = &world.CreateObject("Target");
    }
    // Nests three objects: the row component sits on the outermost, positionRoot below it is what
    // gets placed or turned, and root, the innermost, is what gets shown or hidden. Hiding root
    // therefore leaves the component's own object active. Init is left to the test, which chooses
    // the life, the maximum and the target.
    template <class Row>
    Row& MakeRow() {
        SceneObject& o = world.CreateObject("Row");
        SceneObject& position = world.CreateObject("Position", &o);
        auto& rect = position.AddComponent<UIRect>();
        SceneObject& root = world.CreateObject("Icons", &position);
        auto& row = o.AddComponent<Row>();
        row.root = &root;
        row.positionRoot = &rect;
        row.iconTemplate = iconTemplate;
        return row;
    }
    static Color IconColor(const LifeRow& row, std::size_t i) { return row.iconList[i]->icon->color; }
    // The icons go from white to black, so one channel tells the whole state: 1 is untouched, 0 is
    // fully dark.
    static float Grey(const LifeRow& row, std::size_t i) { return IconColor(row, i).r; }

    World world{testing_support::TestOptions()};
    LifeIcon* iconTemplate = nullptr;
    // A plain pointer into the world: once a test has destroyed the camera, it must not be
    // followed again.
    SceneObject* camera = nullptr;
    SceneObject* target = nullptr;
};

TEST_F(LifeViewTest, InitBuildsACentredRowOfWhiteIcons) {
    auto& row = MakeRow<LifeView>();
    row.Init(3, 3, target);
    ASSERT_EQ(row.iconList.size(), 3u);
    // Icon i of three stands at (1 - i) * 80, which gives 80, 0 and -80: the middle icon is on the
    // row's centre and the index grows towards negative x.
    const float xs[] = {80, 0, -80};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(row.iconList[i]->transform().localPosition().x, xs[i]);
        EXPECT_EQ(IconColor(row, i), Color::White());
        EXPECT_FALSE(row.iconList[i]->IsDamaged());
        EXPECT_TRUE(row.iconList[i]->sceneObject().activeSelf());
    }
    EXPECT_EQ(row.mainCamera.Get(), camera->GetComponent<Camera>());
}

TEST_F(LifeViewTest, StartBelowMaxDarkensTheRestAtOnceUnlessTheRowAlreadyShowedIt) {
    auto& row = MakeRow<LifeView>();
    // With life 1, index 0 is still alive and indices 1 and 2 are lost. No frame is stepped before
    // the checks, so the black has to be there without a fade.
    row.Init(1, 3, target);
    EXPECT_EQ(IconColor(row, 0), Color::White());
    EXPECT_EQ(IconColor(row, 1), Color::Black());
    EXPECT_EQ(IconColor(row, 2), Color::Black());
    // Re-initialised while it still shows 1: SetLife sees no change, all three stay white.
    row.Init(1, 3, target);
    // Three and not six: a second Init replaces the icons of the first.
    ASSERT_EQ(row.iconList.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(IconColor(row, i), Color::White());
}

TEST_F(LifeViewTest, DamageFadesOnlyTheLostIconAndNeverBrightensAgain) {
    auto& row = MakeRow<LifeUiView>();  // shown, so its icons run their fade
    row.Init(3, 3, target);
    row.SetDamage(2);
    // Life 2 keeps indices 0 and 1, so the one lost is index 2.
    EXPECT_TRUE(row.iconList[2]->IsDamaged());
    EXPECT_FALSE(row.iconList[1]->IsDamaged());
    EXPECT_FLOAT_EQ(Grey(row, 2), 1);  // the fade starts white
    world.StepFrames(15);               // a quarter second of the half-second fade
    // The half second is 30 frames, so in an even fade one frame is worth about 0.033. The
    // tolerance of 0.05 forgives one frame more or less, but not two.
    EXPECT_NEAR(Grey(row, 2), 0.5f, 0.05f);
    row.SetDamage(2);  // no change: nothing happens
    // Together with the 15 frames before, this is more than the 30 a fade takes, so the icon must
    // have arrived at black exactly.
    world.StepFrames(30);
    EXPECT_FLOAT_EQ(Grey(row, 2), 0);
    EXPECT_FLOAT_EQ(Grey(row, 1), 1);
    // The count goes back up to 3 while the icon stays black; only a new Init brings white icons
    // again.
    row.SetDamage(3);
    EXPECT_FLOAT_EQ(Grey(row, 2), 0);
    EXPECT_EQ(row.currentLife, 3);
}

TEST_F(LifeViewTest, LifeOutsideTheRowDarkensNothingOrEverything) {
    auto& row = MakeRow<LifeView>();
    row.Init(3, 3, target);
    // An icon is lost when its index is not below the life. No index reaches 5, so nothing
    // darkens; with -1 every index is past it, so all three do.
    row.SetLife(5, false);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(row.iconList[i]->IsDamaged());
    row.SetLife(-1, false);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(IconColor(row, i), Color::Black());
}

TEST_F(LifeViewTest, SceneRowStaysHiddenWhileTheScreenRowShows) {
    auto& scene = MakeRow<LifeView>();
    auto& screen = MakeRow<LifeUiView>();
    scene.Init(3, 3, target);
    screen.Init(3, 3, target);
    EXPECT_FALSE(scene.root->activeSelf());
    EXPECT_TRUE(screen.root->activeSelf());
    // Damage brings a hidden screen row back into view, while the scene row stays hidden through
    // the same call.
    screen.Hide();
    scene.SetDamage(2);
    screen.SetDamage(2);
    EXPECT_FALSE(scene.root->activeSelf());
    EXPECT_TRUE(screen.root->activeSelf());
}

TEST_F(LifeViewTest, SceneRowFacesTheCameraAndScreenRowFollowsTheTargetsHead) {
    auto& scene = MakeRow<LifeView>();
    auto& screen = MakeRow<LifeUiView>();
    target->transform().SetPosition({1, 0, 2});
    scene.Init(1, 1, target);
    screen.Init(1, 1, target);
    world.StepFrames(1);
    const Transform& billboard = scene.positionRoot->transform();
    // Both vectors have length 1, so a dot product of 1 means they point the same way: the row's
    // forward runs towards the camera, not away from it.
    const Vec3 toCamera = glm::normalize(camera->transform().position() - billboard.position());
    EXPECT_NEAR(glm::dot(billboard.forward(), toCamera), 1, 1e-4f);
    // The row is anchored 1.4 above the target's own position, so a target at (1, 0, 2) gives the
    // world point (1, 1.4, 2).
    const Vec3 expected = camera->GetComponent<Camera>()->WorldToScreenPoint({1, 1.4f, 2});
    const Vec3 placed = screen.positionRoot->transform().position();
    EXPECT_NEAR(placed.x, expected.x, 1e-3f);
    EXPECT_NEAR(placed.y, expected.y, 1e-3f);
}

// Slides its shot one unit to the right every frame, in LateUpdate, as the rig's shots move.
class LifeShotSlider : public Component {
public:
    // Must be set before the first frame, because LateUpdate follows it without a check.
    Ref<SceneObject> shot;
    void LateUpdate() override { shot->transform().SetPosition(shot->transform().position() + Vec3(1, 0, 0)); }
};

// Both rows follow the camera the frame is drawn with, which its director places after
// LateUpdate: in frame N the camera stands at x = N, and the rows are placed for that camera,
// whether they came to life before or after the rig.
TEST_F(LifeViewTest, RowsFollowTheCameraInTheFrameItMoves) {
    // Without a blend the camera takes over the shot's position in the same frame; a blend would
    // leave it somewhere short of x = N.
    camera->AddComponent<CameraDirector>().blendTime = 0;
    target->transform().SetPosition({1, 0, 2});
    for (const bool rowsLast : {false, true}) {
        SCOPED_TRACE(rowsLast ? "rows made after the rig" : "rows made before the rig");
        auto& scene = MakeRow<LifeView>();
        auto& screen = MakeRow<LifeUiView>();
        SceneObject& shot = world.CreateObject("Shot");
        shot.transform().SetPosition({0, 5, -10});
        shot.AddComponent<VirtualCamera>();
        world.CreateObject("Slider").AddComponent<LifeShotSlider>().shot = &shot;
        if (rowsLast) {
            // Both passes create the rows before the shot and the slider. Switching them off and
            // on again makes them the last to come to life in the second pass.
            for (LifeRow* row : std::initializer_list<LifeRow*>{&scene, &screen}) {
                row->SetEnabled(false);
                row->SetEnabled(true);
            }
        }
        scene.Init(1, 1, target);
        screen.Init(1, 1, target);
        for (int frame = 1; frame <= 3; ++frame) {
            SCOPED_TRACE(frame);
            world.StepFrames(1);
            // The shot starts at x = 0 and moves one unit a frame. This is an assertion because
            // the placements below prove nothing if the camera has not moved.
            ASSERT_FLOAT_EQ(camera->transform().position().x, static_cast<float>(frame));
            const Transform& billboard = scene.positionRoot->transform();
            const Vec3 toCamera = glm::normalize(camera->transform().position() - billboard.position());
            EXPECT_NEAR(glm::dot(billboard.forward(), toCamera), 1, 1e-4f);
            const Vec3 expected = camera->GetComponent<Camera>()->WorldToScreenPoint({1, 1.4f, 2});
            const Vec3 placed = screen.positionRoot->transform().position();
            EXPECT_NEAR(placed.x, expected.x, 1e-3f);
            EXPECT_NEAR(placed.y, expected.y, 1e-3f);
        }
        // The next pass builds a new rig under the same names, so the old shot and slider have to
        // be gone by then, or they would move along with it and Find could return the wrong one.
        // The flush completes the removal, and the camera goes back to its starting place.
        world.Destroy(shot);
        world.Destroy(*world.Find("Slider"));
        world.Destroy(scene.sceneObject());
        world.Destroy(screen.sceneObject());
        world.FlushDestroyed();
        camera->transform().SetPosition({0, 5, -10});
    }
}

TEST_F(LifeViewTest, RowWithoutCameraOrTargetStaysWhereItIs) {
    world.Destroy(*camera);
    // The camera has to be really gone before the row is made, or the row could still find it.
    world.FlushDestroyed();
    auto& screen = MakeRow<LifeUiView>();
    screen.Init(1, 1, nullptr);
    const Vec3 before = screen.positionRoot->transform().position();
    world.StepFrames(2);
    EXPECT_EQ(screen.positionRoot->transform().position(), before);
}

TEST_F(LifeViewTest, EnergyBarClampsTheValueAndTheFill) {
    SceneObject& o = world.CreateObject("Energy");
    auto& gauge = o.AddComponent<Image>();
    auto& bar = o.AddComponent<EnergyBarView>();
    bar.gauge = &gauge;
    bar.Init(4);
    EXPECT_FLOAT_EQ(bar.Current(), 0);
    EXPECT_FLOAT_EQ(gauge.fillAmount, 0);
    struct Case {
        float set, stored, fill;
    };
    // With a maximum of 4, setting 5 is held at 4 and fills 4 / 4 = 1, setting -1 is held at 0,
    // and setting 1 fills 1 / 4 = 0.25.
    for (const Case& c : {Case{5, 4, 1}, Case{-1, 0, 0}, Case{1, 1, 0.25f}}) {
        bar.SetCurrent(c.set);
        EXPECT_FLOAT_EQ(bar.Current(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(gauge.fillAmount, c.fill) << c.set;
    }
}

}  // namespace
