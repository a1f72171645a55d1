/*
 * Checks how overlays are shown, borrowed from and dismissed through static calls, with the group
 * as the witness of what is live. SetUp puts templates on the shelf and hands them to the group by
 * way of the container; On, Instance and Show then make live overlays from that list. OverlayUI
 * takes elements out of the scene and either gives them back or lets them go with it. Frames are
 * stepped by hand, so a test decides when clicks, destruction and animation have had time to
 * happen.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/TypeRegistry.h"
#include "game/overlays/GraphicCast.h"
#include "game/overlays/LoadingScreen.h"
#include "game/overlays/OverlayGroup.h"
#include "game/overlays/OverlayUI.h"
#include "game/overlays/ResidentOverlayObject.h"
#include "tests/game/overlays/OverlayFixture.h"

using namespace engine;
using game::OverlayContainer;
using game::OverlayGroup;
using game::OverlayObject;
using game::OverlayUI;

namespace overlay_testing {
// An overlay reached through its resident instance.
class ResidentBanner : public game::ResidentOverlayObject<ResidentBanner> {
public:
    // The banner has no fields of its own, so it declares those of OverlayObject and nothing more.
    static void DeclareFields(FieldList<Component>& f) { OverlayObject::DeclareFields(f); }
};
}  // namespace overlay_testing
SPLAT_COMPONENT(overlay_testing::ResidentBanner)

namespace {

using overlay_testing::OverlayFixture;
using overlay_testing::ResidentBanner;

// The group on an overlay canvas drawn above the scene's canvas, with full-screen templates of
// the holder, the resident banner and the loading cover.
class OverlayUITest : public OverlayFixture {
protected:
    Canvas* scene = nullptr;

    void SetUp() override {
        OverlayFixture::SetUp();
        scene = &MakeCanvas("Scene", 0);
        MakeGroup();
        // The loading cover is not in this list; the test that needs it adds its template itself.
        container->Templates = {Ref<OverlayObject>(&FullScreen<OverlayUI>("OverlayUI", *shelf)),
                                Ref<OverlayObject>(&FullScreen<ResidentBanner>("Banner", *shelf))};
        group->Add(container);
    }
};

TEST_F(OverlayUITest, ABorrowedButtonTakesTouchesAboveTheRestAndGoesBackWhereItWas) {
    SceneObject& panel = world.CreateObject("Panel", &scene->sceneObject());
    UIRect& panelRect = panel.AddComponent<UIRect>();
    panelRect.anchorMin = Vec2(0);
    panelRect.anchorMax = Vec2(1);
    Button& lifted = ButtonBox("Lifted", panel, Rect{100, 100, 200, 200});
    ButtonBox("Other", scene->sceneObject(), Rect{500, 500, 200, 200});
    // Kept to show that changing the parent, on the way out and back, leaves the world position
    // alone.
    const Vec3 at = lifted.transform().position();

    OverlayUI* holder = OverlayUI::On();
    ASSERT_NE(holder, nullptr);
    // With nothing borrowed, the holder's GraphicCast is off once a frame has run.
    Frame();
    EXPECT_FALSE(holder->GetComponent<game::GraphicCast>()->enabled());

    OverlayUI::AddUI(lifted.transform());
    OverlayUI::AddUI(lifted.transform());  // already borrowed
    EXPECT_EQ(holder->borrowedCount(), 1u);
    EXPECT_EQ(lifted.transform().parent(), &holder->transform());
    EXPECT_EQ(lifted.transform().position(), at);

    Tap({600, 600});  // the holder lets touches through to the scene
    // This point lies in Lifted's box, 100 to 300 both ways, while the tap before it lies in
    // Other's, 500 to 700.
    Tap({140, 150});
    EXPECT_EQ(clicks["Other"], 1);
    EXPECT_EQ(clicks["Lifted"], 1);

    OverlayUI::Off();
    EXPECT_EQ(group->Get<OverlayUI>(), nullptr);
    EXPECT_EQ(lifted.transform().parent(), &panel.transform());
    EXPECT_EQ(lifted.transform().position(), at);
    Frame();
    // Looked at a frame after Off, so a button destroyed along with the holder would be noticed.
    EXPECT_TRUE(lifted.sceneObject().alive());
}

TEST_F(OverlayUITest, OffWithoutReturnTakesTheBorrowedElementsAlong) {
    Button& lifted = ButtonBox("Lifted", scene->sceneObject(), Rect{100, 100, 200, 200});
    ASSERT_NE(OverlayUI::On(), nullptr);
    OverlayUI::AddUI(lifted.transform());
    // A Ref reads as false once its object is destroyed, whereas the plain reference `lifted`
    // would dangle after the frame.
    const Ref<SceneObject> liftedObject(&lifted.sceneObject());
    OverlayUI::Off(false);
    Frame();
    EXPECT_FALSE(liftedObject);
    OverlayUI::AddUI(scene->transform());  // no holder: nothing happens
    OverlayUI::Off();
    // The scene canvas was made without a parent, so a null parent shows that AddUI did not move
    // it.
    EXPECT_EQ(scene->transform().parent(), nullptr);
}

TEST_F(OverlayUITest, TheResidentInstanceIsTheLiveOneOrANewOne) {
    EXPECT_FALSE(ResidentBanner::Exists());
    ResidentBanner* banner = ResidentBanner::Instance();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(group->Get<ResidentBanner>(), banner);
    EXPECT_EQ(&banner->transform().parent()->sceneObject(), &group->overlayCanvas->sceneObject());
    EXPECT_EQ(ResidentBanner::Instance(), banner);
    ResidentBanner::Dismiss();
    // No frame is run in between: Exists and Get must answer correctly right after Dismiss.
    EXPECT_FALSE(ResidentBanner::Exists());
    EXPECT_EQ(group->Get<ResidentBanner>(), nullptr);

    // One the group already shows is taken as it is.
    ResidentBanner* shown = group->Show<ResidentBanner>();
    EXPECT_EQ(ResidentBanner::Instance(), shown);
    group->Dismiss<ResidentBanner>();
    EXPECT_FALSE(ResidentBanner::Exists());
    container->Templates.clear();
    // With no template left there is nothing to make a banner from, so the caller has to be ready
    // for null.
    EXPECT_EQ(ResidentBanner::Instance(), nullptr);
}

TEST_F(OverlayUITest, TheLoadingIconSpinsClockwiseAndStartsOverEverySecond) {
    game::LoadingScreen& cover = FullScreen<game::LoadingScreen>("Loading", *shelf);
    SceneObject& icon = world.CreateObject("Icon", &cover.sceneObject());
    icon.AddComponent<UIRect>();
    cover.loadingIcon = Ref<SceneObject>(&icon);
    // The container already belongs to the group, so this also relies on Show seeing templates
    // added later.
    container->Templates.emplace_back(&cover);
    game::LoadingScreen* live = group->Show<game::LoadingScreen>();
    ASSERT_NE(live, nullptr);
    // This is a reference and follows the icon, while `early` below is a copy that stays at the
    // first reading.
    const Transform& spun = live->loadingIcon->transform();
    Frame(5);
    const Vec3 early = spun.localEulerAngles();
    EXPECT_NEAR(early.x, 0, 1e-3);
    EXPECT_NEAR(early.y, 0, 1e-3);
    EXPECT_GT(early.z, 180.0f);  // less than half a turn clockwise reads above 180
    Frame(25);
    EXPECT_GT(std::abs(spun.localEulerAngles().z - early.z), 1.0f);
    Frame(25);
    // The two steps of 25 frames add up to whole cycles, which brings back the first angle; the
    // differing angle halfway rules out an icon that stands still.
    EXPECT_NEAR(spun.localEulerAngles().z, early.z, 0.05f);
}

}  // namespace
