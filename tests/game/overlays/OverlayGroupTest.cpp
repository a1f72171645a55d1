/*
 * Covers the overlay group, which copies overlays from container templates onto a canvas and keeps
 * at most one live per class. Show makes the copy, Get finds it, and Dismiss removes it at once or
 * after a delay in game time. Shutdown clears the group except for classes named in the settings.
 * The tests also cover stacking by display order, the search through several containers, blocking
 * of touches, scene changes and the components a new overlay receives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/overlays/DeInputUI.h"
#include "game/overlays/GraphicCast.h"
#include "game/overlays/OverlayGroup.h"
#include "game/overlays/UnsafeAreaAnchor.h"
#include "game/shell/GameSetting.h"
#include "tests/game/overlays/OverlayFixture.h"

using namespace engine;
using game::DeInputUI;
using game::OverlayContainer;
using game::OverlayGroup;
using game::OverlayObject;

namespace {

// A scene canvas with one button, an overlay canvas drawn above it holding the group, and a
// container with a plain overlay and an input blocker, both covering the whole screen.
class OverlayGroupTest : public overlay_testing::OverlayFixture {
protected:
    // Both templates lie on the switched-off shelf; tests change them before Show, and the copy
    // takes over the changed values.
    OverlayObject* plainTemplate = nullptr;
    DeInputUI* blockerTemplate = nullptr;

    void SetUp() override {
        OverlayFixture::SetUp();
        MakeGroup();
        plainTemplate = &FullScreen<OverlayObject>("Plain", *shelf);
        blockerTemplate = &FullScreen<DeInputUI>("Blocker", *shelf);
        // The leading empty Ref makes every search step over an empty slot before it reaches a
        // real template.
        container->Templates = {Ref<OverlayObject>(), Ref<OverlayObject>(plainTemplate), Ref<OverlayObject>(blockerTemplate)};
        ASSERT_TRUE(group->Add(container));
    }
};

TEST_F(OverlayGroupTest, OneLiveOverlayPerClassFromTheFirstTemplateOfThatExactClass) {
    OverlayObject* plain = group->Show<OverlayObject>();
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, plainTemplate);
    EXPECT_EQ(typeid(*plain), typeid(OverlayObject));  // the blocker, a subclass, is not taken
    EXPECT_EQ(&plain->transform().parent()->sceneObject(), &overlayCanvas->sceneObject());
    EXPECT_TRUE(plain->sceneObject().activeInHierarchy());
    EXPECT_NE(plain->GetComponent<game::GraphicCast>(), nullptr);

    // Null here means already live, not failed. A caller that needs the live overlay asks Get.
    EXPECT_EQ(group->Show<OverlayObject>(), nullptr);
    EXPECT_EQ(group->Get<OverlayObject>(), plain);
    EXPECT_EQ(group->Get<DeInputUI>(), nullptr);

    Canvas& other = MakeCanvas("Other", 20);
    // The canvas argument overrides the group's own for this one overlay; the table stays shared
    // across canvases.
    DeInputUI* blocker = group->Show<DeInputUI>(&other);
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(&blocker->transform().parent()->sceneObject(), &other.sceneObject());
    EXPECT_EQ(group->Get<OverlayObject>(), plain);
}

TEST_F(OverlayGroupTest, NoTemplateOfTheClassShowsNothing) {
    // Only the blocker is left. It derives from OverlayObject but is not that exact class, so the
    // search finds nothing and no child is added.
    container->Templates = {Ref<OverlayObject>(blockerTemplate)};
    const std::size_t children = overlayCanvas->transform().childCount();
    EXPECT_EQ(group->Show<OverlayObject>(), nullptr);
    EXPECT_EQ(overlayCanvas->transform().childCount(), children);
    EXPECT_EQ(group->Get<OverlayObject>(), nullptr);
}

TEST_F(OverlayGroupTest, OverlaysStandFirstOnTheCanvasInAscendingDisplayOrder) {
    SceneObject& sceneUi = world.CreateObject("SceneUI", &overlayCanvas->sceneObject());
    // These values are set on the templates, so both rounds start from 10 and 5 although the
    // copies' orders change further down.
    plainTemplate->DisplayOrder = 10;
    blockerTemplate->DisplayOrder = 5;
    struct Case {
        const char* name;
        bool plainFirst;
    };
    // Both orders of showing must give the same stacking; otherwise the last one shown could
    // simply end up on top.
    for (const Case& c : {Case{"plain shown first", true}, Case{"blocker shown first", false}}) {
        SCOPED_TRACE(c.name);
        OverlayObject* plain = nullptr;
        DeInputUI* blocker = nullptr;
        if (c.plainFirst) {
            plain = group->Show<OverlayObject>();
            blocker = group->Show<DeInputUI>();
        } else {
            blocker = group->Show<DeInputUI>();
            plain = group->Show<OverlayObject>();
        }
        ASSERT_TRUE(plain && blocker);
        const Transform& canvas = overlayCanvas->transform();
        EXPECT_EQ(&canvas.GetChild(0), &blocker->transform());
        EXPECT_EQ(&canvas.GetChild(1), &plain->transform());
        EXPECT_EQ(&canvas.GetChild(2), &sceneUi.transform());

        // With false the number is stored but the children are not sorted, so the blocker stays
        // first. The next call passes the same 1 and sorts, putting 1 before 5.
        plain->ChangeDisplayOrder(1, false);
        EXPECT_EQ(&canvas.GetChild(0), &blocker->transform());
        plain->ChangeDisplayOrder(1);
        EXPECT_EQ(&canvas.GetChild(0), &plain->transform());
        EXPECT_EQ(&canvas.GetChild(1), &blocker->transform());
        EXPECT_EQ(&canvas.GetChild(2), &sceneUi.transform());

        group->Dismiss<OverlayObject>();
        group->Dismiss<DeInputUI>();
        // Lets the dismissed copies leave the canvas, so the next round's child positions start
        // from SceneUI alone.
        Frame();
    }
}

TEST_F(OverlayGroupTest, DismissWithoutDelayLeavesTheTableAtOnce) {
    OverlayObject* plain = group->Show<OverlayObject>();
    ASSERT_NE(plain, nullptr);
    // Watches the object itself: the table is cleared within the call, but the object is checked
    // only after a frame.
    const Ref<SceneObject> object(&plain->sceneObject());
    group->Dismiss<OverlayObject>(0);
    EXPECT_EQ(group->Get<OverlayObject>(), nullptr);
    Frame();
    EXPECT_FALSE(object);
    EXPECT_NE(group->Show<OverlayObject>(), nullptr);  // the class is free again
    group->Dismiss<DeInputUI>(0);  // not live: nothing happens
    EXPECT_NE(group->Get<OverlayObject>(), nullptr);
}

TEST_F(OverlayGroupTest, DelayedDismissalRunsOnTheFrameItsGameTimeIsUp) {
    OverlayObject* plain = group->Show<OverlayObject>();
    ASSERT_NE(plain, nullptr);
    // At 0.02 seconds a frame, one second is up on frame 50, so the overlay is still there after
    // 49. Until then Get keeps returning it.
    group->Dismiss<OverlayObject>(1.0f);
    EXPECT_EQ(group->Get<OverlayObject>(), plain);
    Frame(49);
    EXPECT_EQ(group->Get<OverlayObject>(), plain);
    Frame();
    EXPECT_EQ(group->Get<OverlayObject>(), nullptr);
}

TEST_F(OverlayGroupTest, DelayedDismissalWaitsWhileTimeStandsStill) {
    OverlayObject* plain = group->Show<OverlayObject>();
    group->Dismiss<OverlayObject>(0.1f);
    // The delay would need only 5 frames at normal speed. It is still pending after 100 with the
    // time scale at 0, so the delay counts scaled time.
    world.time().SetTimeScale(0);
    Frame(100);
    EXPECT_EQ(group->Get<OverlayObject>(), plain);
    world.time().SetTimeScale(1);
    Frame(10);
    EXPECT_EQ(group->Get<OverlayObject>(), nullptr);
}

TEST_F(OverlayGroupTest, ShowingAClassWithAPendingDismissalKeepsItLive) {
    OverlayObject* plain = group->Show<OverlayObject>();
    group->Dismiss<OverlayObject>(1.0f);
    // Show returns null as for any live class, but it also cancels the pending dismissal. The 100
    // frames are 2 seconds, twice the delay.
    EXPECT_EQ(group->Show<OverlayObject>(), nullptr);
    Frame(100);
    EXPECT_EQ(group->Get<OverlayObject>(), plain);
    // A second delayed dismissal replaces the first rather than running beside it.
    group->Dismiss<OverlayObject>(0.5f);
    // Had the first timer kept running, the overlay would be gone at frame 25. Only the later
    // delay counts, which ends on frame 50.
    group->Dismiss<OverlayObject>(1.0f);
    Frame(49);
    EXPECT_EQ(group->Get<OverlayObject>(), plain);
    Frame();
    EXPECT_EQ(group->Get<OverlayObject>(), nullptr);
}

// Before any settings are handed over, nothing is kept. The list holds class names as text, and an
// entry such as Fade with no live overlay does no harm.
TEST_F(OverlayGroupTest, ShutdownKeepsOnlyTheClassesOnTheKeepAliveList) {
    struct Case {
        const char* name;
        bool handOver;
        bool blockerKept;
    };
    for (const Case& c : {Case{"before any settings", false, false}, Case{"DeInputUI on the list", true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.handOver) {
            game::GameSetting setting;
            setting.KeepAliveOverlayObjects = {"DeInputUI", "Fade"};
            group->SetupGameSetting(setting);
        }
        OverlayObject* plain = group->Show<OverlayObject>();
        DeInputUI* blocker = group->Show<DeInputUI>();
        ASSERT_TRUE(plain && blocker);
        const Ref<SceneObject> plainObject(&plain->sceneObject());
        const Ref<SceneObject> blockerObject(&blocker->sceneObject());
        // Leaves a timer running into Shutdown. The 300 frames below are 6 seconds, enough to pass
        // its 5 if it were still active.
        group->Dismiss<OverlayObject>(5.0f);
        group->Shutdown();
        EXPECT_EQ(group->Get<OverlayObject>(), nullptr);
        EXPECT_EQ(group->Get<DeInputUI>(), c.blockerKept ? blocker : nullptr);
        Frame(300);  // the cancelled dismissal never comes back
        EXPECT_FALSE(plainObject);
        EXPECT_EQ(static_cast<bool>(blockerObject), c.blockerKept);
        EXPECT_EQ(group->Get<DeInputUI>(), c.blockerKept ? blocker : nullptr);
        // The kept blocker has to go by hand, since Shutdown leaves it live.
        group->Dismiss<DeInputUI>();
        Frame();
    }
}

TEST_F(OverlayGroupTest, ContainersAreKeyedByNameAndSearchedInOrder) {
    auto second = std::make_shared<OverlayContainer>();
    second->ContainerName = "Resident";
    // A name already present makes Add refuse, and the list stays as it was.
    EXPECT_FALSE(group->Add(second));
    EXPECT_EQ(group->containers().size(), 1u);

    // The settings' resident container is appended without the name check.
    group->AddResidential(second);
    ASSERT_EQ(group->containers().size(), 2u);
    // Two containers now share the name, and only the first is removed; the one added by
    // AddResidential stays.
    group->Remove("Resident");
    ASSERT_EQ(group->containers().size(), 1u);
    EXPECT_EQ(group->containers()[0], second);
    group->Remove("Missing");
    EXPECT_EQ(group->containers().size(), 1u);

    // An earlier container's template wins over a later one's.
    SceneObject& moreTemplates = world.CreateObject("MoreTemplates");
    moreTemplates.SetActive(false);
    OverlayObject& ordered = FullScreen<OverlayObject>("Ordered", moreTemplates);
    ordered.DisplayOrder = 7;
    second->Templates = {Ref<OverlayObject>(&ordered)};
    // Renamed so that Add accepts it again. It now stands behind second, whose template with order
    // 7 must be the one that is copied.
    container->ContainerName = "Extra";
    EXPECT_TRUE(group->Add(container));
    ASSERT_NE(group->Show<OverlayObject>(), nullptr);
    EXPECT_EQ(group->Get<OverlayObject>()->DisplayOrder, 7);
}

TEST_F(OverlayGroupTest, ABlockerKeepsTouchesFromTheButtonBelowUntilItIsOff) {
    Canvas& scene = MakeCanvas("Scene", 0);
    // The box reaches from 100 to 300 on both axes, so the taps at 150, 150 would hit it if
    // nothing lay above.
    ButtonBox("Below", scene.sceneObject(), Rect{100, 100, 200, 200});

    DeInputUI* blocker = DeInputUI::On();
    ASSERT_NE(blocker, nullptr);
    // Unlike Show on the group, On returns the live blocker when it is called again.
    EXPECT_EQ(DeInputUI::On(), blocker);
    EXPECT_TRUE(DeInputUI::IsDeInput());
    Frame();
    Tap({150, 150});
    EXPECT_EQ(clicks["Below"], 0);
    // Confirms the cause: the blocker is what the touch finds in front, so the missing click is
    // not due to a tap that missed.
    EXPECT_EQ(ui().FrontMostAt({150, 150})->GetComponent<DeInputUI>(), blocker);

    DeInputUI::Off();
    EXPECT_FALSE(DeInputUI::IsDeInput());
    Frame();
    Tap({150, 150});
    EXPECT_EQ(clicks["Below"], 1);
}

TEST_F(OverlayGroupTest, AnOverlayWithoutItsMaskLetsTouchesThrough) {
    Canvas& scene = MakeCanvas("Scene", 0);
    ButtonBox("Below", scene.sceneObject(), Rect{100, 100, 200, 200});
    // Without the mask the copy gets no GraphicCast, the component that would catch touches across
    // the overlay's area.
    plainTemplate->maskEnabled = false;
    OverlayObject* plain = group->Show<OverlayObject>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetComponent<game::GraphicCast>(), nullptr);
    Frame();
    Tap({150, 150});
    EXPECT_EQ(clicks["Below"], 1);
}

TEST_F(OverlayGroupTest, ABlockerSwitchedOffLeavesTheGroup) {
    DeInputUI* blocker = DeInputUI::On();
    ASSERT_NE(blocker, nullptr);
    // Switching the object off directly bypasses Off and Dismiss, yet the group must drop it, or
    // the class would stay taken by an overlay nobody can see.
    blocker->sceneObject().SetActive(false);
    EXPECT_FALSE(DeInputUI::IsDeInput());
    EXPECT_NE(DeInputUI::On(), nullptr);
}

}  // namespace

namespace {

TEST_F(OverlayGroupTest, AnOverlayOnThePersistentCanvasOutlivesASceneLoadAndOneOnASceneCanvasDoesNot) {
    SceneObject& registry = world.CreateObject("Registry");
    world.DontDestroyOnLoad(registry);
    world.DontDestroyOnLoad(plainTemplate->sceneObject());  // the templates' shelf, as prefabs would be
    // The canvas and the group become children of the registry so that they are carried over the
    // scene load with it.
    overlayCanvas->transform().SetParent(&registry.transform(), false);
    group->transform().SetParent(&registry.transform(), false);
    // Left out of the registry on purpose: this canvas goes away with its scene and takes the
    // plain overlay along.
    Canvas& sceneCanvas = MakeCanvas("SceneCanvas", 0);
    game::GameSetting setting;
    setting.KeepAliveOverlayObjects = {"DeInputUI"};
    group->SetupGameSetting(setting);

    DeInputUI* blocker = DeInputUI::On();
    OverlayObject* plain = group->Show<OverlayObject>(&sceneCanvas);
    ASSERT_TRUE(blocker && plain);
    world.LoadScene("Sample");
    Frame();
    EXPECT_EQ(OverlayGroup::Instance(), group);
    EXPECT_EQ(group->Get<DeInputUI>(), blocker);
    EXPECT_TRUE(DeInputUI::IsDeInput());
    // The group itself lives on, so it has to notice that an overlay was destroyed by something
    // other than its own Dismiss.
    EXPECT_EQ(group->Get<OverlayObject>(), nullptr);
    // The class whose overlay went with the old scene can be shown again.
    OverlayObject* reshown = group->Show<OverlayObject>();
    ASSERT_NE(reshown, nullptr);
    EXPECT_EQ(group->Get<OverlayObject>(), reshown);

    // The keep-alive list was set before the scene load and must still apply afterwards: the
    // blocker stays and the reshown overlay goes.
    group->Shutdown();
    Frame();
    EXPECT_EQ(group->Get<DeInputUI>(), blocker);
    EXPECT_EQ(group->Get<OverlayObject>(), nullptr);
}

}  // namespace

namespace {

TEST_F(OverlayGroupTest, ANewOverlayKeepsClearOfTheUnsafeMarginsByItself) {
    struct Case {
        const char* name;
        bool templateAnchor;
    };
    // The order of the rounds matters: the second adds components to the template for good, so the
    // bare template has to be tested first.
    for (const Case& c : {Case{"no anchor or graphic of its own", false}, Case{"its own anchor and graphic", true}}) {
        SCOPED_TRACE(c.name);
        if (c.templateAnchor) {
            // IsSelfOnly is set to false as a mark. An anchor added by the group has it true, so
            // the value shows whether the template's own anchor was kept.
            plainTemplate->sceneObject().AddComponent<game::UnsafeAreaAnchor>().IsSelfOnly = false;
            plainTemplate->sceneObject().AddComponent<game::GraphicCast>();
        }
        OverlayObject* plain = group->Show<OverlayObject>();
        ASSERT_NE(plain, nullptr);
        const auto anchors = plain->sceneObject().GetComponents<game::UnsafeAreaAnchor>();
        // Exactly one in both rounds: the group adds an anchor only if the copy has none, and the
        // same goes for the graphic.
        ASSERT_EQ(anchors.size(), 1u);
        EXPECT_EQ(anchors[0]->IsSelfOnly, !c.templateAnchor);
        EXPECT_EQ(plain->sceneObject().GetComponents<game::GraphicCast>().size(), 1u);
        group->Dismiss<OverlayObject>();
    }
}

}  // namespace
