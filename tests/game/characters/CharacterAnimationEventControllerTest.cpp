#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CharacterAnimationEventController.h"
#include "game/characters/Footprint.h"
#include "support/TestWorld.h"

using namespace engine;
using game::CharacterAnimationEventController;

namespace {

class CharacterAnimationEventControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& model = world.CreateObject("Model");
        events = &model.AddComponent<CharacterAnimationEventController>();
        SceneObject& rotate = world.CreateObject("Rotate", &model);
        // The quarter turn is on this child and not on the model, so a print that took its
        // rotation from the model would be told apart.
        rotate.transform().SetRotation(math::Euler({0, 90, 0}));
        SceneObject& left = world.CreateObject("LeftFoot", &model);
        left.transform().SetPosition({-0.2f, 0, 1});
        SceneObject& right = world.CreateObject("RightFoot", &model);
        right.transform().SetPosition({0.2f, 0, 1});
        footprint = &world.CreateObject("Footprint");
        SceneObject& print = world.CreateObject("Print", footprint);
        // The x and z scales differ, so a test can see which axis was mirrored.
        print.transform().SetLocalScale({0.5f, 1, 0.8f});
        footprint->SetActive(false);  // a template, never shown itself
        events->rotateRoot = &rotate;
        events->footprint = footprint;
        events->leftFootPrintPosition = &left;
        events->rightFootPrintPosition = &right;
    }
    std::vector<SceneObject*> Prints() const {
        std::vector<SceneObject*> out;
        // Copies share the template's name, so the template itself is told apart by address. Tests
        // rely on roots coming in creation order to know the left print from the right.
        for (const auto& r : world.roots())
            if (r->name() == "Footprint" && r.get() != footprint) out.push_back(r.get());
        return out;
    }
    World world{testing_support::TestOptions()};
    CharacterAnimationEventController* events = nullptr;
    SceneObject* footprint = nullptr;
};

TEST_F(CharacterAnimationEventControllerTest, ReleaseEventCallsTheStoredCallbackOnly) {
    events->OnAnimationEvent("OnReleaseBall");  // nothing stored yet: nothing happens
    int released = 0;
    events->Init([&] { ++released; });
    events->OnAnimationEvent("OnReleaseBall");
    events->OnAnimationEvent("OnSomethingElse");
    EXPECT_EQ(released, 1);
}

TEST_F(CharacterAnimationEventControllerTest, StepsLeavePrintsAtTheFeetTurnedLikeTheRotateRoot) {
    events->OnAnimationEvent("OnMakeLeftFootprint");
    events->OnAnimationEvent("OnMakeRightFootprint");
    const auto prints = Prints();
    ASSERT_EQ(prints.size(), 2u);
    const SceneObject& left = *prints[0];
    const SceneObject& right = *prints[1];
    EXPECT_NEAR(glm::distance(left.transform().position(), Vec3(-0.2f, 0, 1)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(right.transform().position(), Vec3(0.2f, 0, 1)), 0, 1e-5f);
    EXPECT_LT(math::Angle(left.transform().rotation(), math::Euler({0, 90, 0})), 0.01f);
    // The right print is the left one mirrored in its first child's local x.
    EXPECT_FLOAT_EQ(left.child(0).transform().localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(right.child(0).transform().localScale().x, -0.5f);
    EXPECT_FLOAT_EQ(right.child(0).transform().localScale().z, 0.8f);
}

TEST_F(CharacterAnimationEventControllerTest, RightPrintWithoutAChildIsReportedNotMirrored) {
    world.Destroy(footprint->child(0));
    // Destroying is deferred, so it is flushed here for the template to be without a child when
    // the step comes.
    world.FlushDestroyed();
    LogCapture log;
    events->OnMakeRightFootprint();
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "has no child to mirror"));
    // The print is left all the same, unmirrored.
    EXPECT_EQ(Prints().size(), 1u);
}

// A step that cannot leave a print as it should says why, once for each missing part of each
// model, naming the model by its path, and the other foot still leaves its prints.
TEST_F(CharacterAnimationEventControllerTest, StepWithoutTemplateFootPointOrMirrorChildIsReportedOnce) {
    using Events = CharacterAnimationEventController;
    // Prints() would count this template too, since it has the same name as the copies, so the
    // lambda below filters it out by address.
    SceneObject& bare = world.CreateObject("Footprint");  // a template with no child to mirror
    bare.SetActive(false);
    struct Case {
        const char* missing;
        std::function<void(Events&)> spoil;
        LogLevel level;
        std::string report;
        std::size_t prints;  // after three steps of each foot
    };
    const std::string who = "CharacterAnimationEventController on 'Holder/Model': ";
    // No template costs all six prints, a missing foot point the three of its foot, and a missing
    // mirror child none, because the right prints are then left unmirrored.
    const Case cases[] = {
        {"footprint", [](Events& e) { e.footprint.Reset(); }, LogLevel::Warning,
         who + "no footprint template; its steps leave no footprints", 0},
        {"leftFootPrintPosition", [](Events& e) { e.leftFootPrintPosition.Reset(); }, LogLevel::Warning,
         who + "no left foot point; its left steps leave no footprints", 3},
        {"rightFootPrintPosition", [](Events& e) { e.rightFootPrintPosition.Reset(); }, LogLevel::Warning,
         who + "no right foot point; its right steps leave no footprints", 3},
        {"mirror child", [&bare](Events& e) { e.footprint = &bare; }, LogLevel::Error,
         who + "the footprint template 'Footprint' has no child to mirror", 6},
    };
    SceneObject& holder = world.CreateObject("Holder");
    const auto prints = [&] {
        std::vector<SceneObject*> out;
        for (SceneObject* print : Prints())
            if (print != &bare) out.push_back(print);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        for (SceneObject* print : prints()) world.Destroy(*print);
        world.FlushDestroyed();
        // A fresh model for each case: the report is once per model.
        SceneObject& model = world.CreateObject("Model", &holder);
        auto& fresh = model.AddComponent<CharacterAnimationEventController>();
        // The fresh model borrows the fixture's parts and spoil then changes one of them, so
        // exactly one report is due.
        fresh.rotateRoot = events->rotateRoot;
        fresh.footprint = events->footprint;
        fresh.leftFootPrintPosition = events->leftFootPrintPosition;
        fresh.rightFootPrintPosition = events->rightFootPrintPosition;
        c.spoil(fresh);
        LogCapture log;
        for (int i = 0; i < 3; ++i) {
            fresh.OnAnimationEvent("OnMakeLeftFootprint");
            fresh.OnAnimationEvent("OnMakeRightFootprint");
        }
        std::vector<std::string> reports;
        for (const auto& e : log.entries()) reports.push_back(e.text);
        // The whole log is compared, so a repeat on the second or third step, or a message about
        // another part, fails the case.
        EXPECT_EQ(reports, std::vector<std::string>{c.report});
        EXPECT_EQ(log.Count(c.level), 1);
        EXPECT_EQ(prints().size(), c.prints);
        // Its prints are roots of their own and outlive the model; the next pass clears them.
        world.Destroy(model);
        world.FlushDestroyed();
    }
}

// The template as the game's: a Footprint on the root fading the renderer of its child.
class FadingFootprintTest : public CharacterAnimationEventControllerTest {
protected:
    void SetUp() override {
        CharacterAnimationEventControllerTest::SetUp();
        world.Destroy(*footprint);
        world.FlushDestroyed();
        // Outside the world, as a prefab is: active, never alive itself.
        prefab = std::make_unique<SceneObject>("Footprint");
        prefab->AddDetachedChild(std::make_unique<SceneObject>("Print")).transform().SetLocalScale({0.5f, 1, 0.8f});
        footprint = prefab.get();
        events->footprint = footprint;
        auto& renderer = footprint->child(0).AddComponent<MeshRenderer>();
        look = std::make_shared<Material>();
        look->color = {0.42f, 0.38f, 0.34f, 0.45f};
        renderer.SetSharedMaterial(look);
        auto& fading = footprint->AddComponent<game::Footprint>();
        fading.renderer = &renderer;
        fading.aliveTime = 1;
        fading.fadeTime = 0.5f;
    }
    int Frames(float seconds) const { return static_cast<int>(seconds / world.project().headlessFrameTime + 0.5f); }
    static const Color& ColorOf(const SceneObject& print) {
        const Renderer& r = *print.child(0).GetComponent<MeshRenderer>();
        return r.hasOwnMaterial() ? const_cast<Renderer&>(r).material().color : r.sharedMaterial()->color;
    }
    std::vector<SceneObject*> Shown() const {
        std::vector<SceneObject*> out;
        for (SceneObject* p : Prints())
            if (p->activeSelf()) out.push_back(p);
        return out;
    }
    std::unique_ptr<SceneObject> prefab;
    std::shared_ptr<Material> look;
};

// A print is shown for its life and its fading, then gone from view; the next step's print
// looks and lasts as a new one would: at its foot, unmirrored for the left foot, in the
// template's colour, and shown again for its whole life before it fades.
TEST_F(FadingFootprintTest, AFinishedPrintMadeAgainStartsAsANewOne) {
    events->OnMakeRightFootprint();
    ASSERT_EQ(Shown().size(), 1u);
    world.StepFrames(Frames(1.25f));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NEAR(ColorOf(*Shown()[0]).a, 0.5f, 0.05f);  // half faded
    world.StepFrames(Frames(0.25f) + 2);
    EXPECT_TRUE(Shown().empty());
    const SceneObject* first = Prints().empty() ? nullptr : Prints()[0];

    events->OnMakeLeftFootprint();
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    const SceneObject& print = *shown[0];
    EXPECT_EQ(&print, first);  // the finished one, switched on again: nothing new is made
    EXPECT_NEAR(glm::distance(print.transform().position(), Vec3(-0.2f, 0, 1)), 0, 1e-5f);
    EXPECT_FLOAT_EQ(print.child(0).transform().localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(ColorOf(print).a, 0.45f);
    EXPECT_FLOAT_EQ(ColorOf(print).r, 0.42f);
    world.StepFrames(Frames(1) - 1);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_FLOAT_EQ(ColorOf(print).a, 0.45f);  // not fading yet
    world.StepFrames(Frames(0.25f) + 1);
    EXPECT_NEAR(ColorOf(print).a, 0.5f, 0.05f);
    world.StepFrames(Frames(0.25f) + 2);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FLOAT_EQ(look->color.a, 0.45f);  // the template's own colour never faded
}

// Prints still shown are not taken for the next step; a finished print of a character that is
// gone does not stay behind switched off.
TEST_F(FadingFootprintTest, ShownPrintsStayAndFinishedOnesGoWithTheirCharacter) {
    events->OnMakeLeftFootprint();
    world.StepFrames(Frames(0.5f));
    events->OnMakeRightFootprint();
    EXPECT_EQ(Shown().size(), 2u);
    world.StepFrames(Frames(1) + 2);  // the first finished, the second fading
    ASSERT_EQ(Shown().size(), 1u);
    ASSERT_EQ(Prints().size(), 2u);
    world.Destroy(events->sceneObject());
    world.StepFrames(Frames(0.5f) + 2);
    EXPECT_TRUE(Prints().empty());
}

}  // namespace
