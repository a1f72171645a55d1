/*
 * Checks that a PointerEventTrigger runs the actions in its triggers list when its widget gets the
 * matching pointer event. The fixture puts one trigger on a box, On appends entries that write a
 * name to log, and Step feeds one input event through a frame and returns what was heard. Further
 * tests change the list or destroy the widget from inside an action, and look the type up by name.
 */
#include "engine/ui/PointerEventTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/TypeRegistry.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;

namespace {

using Heard = std::vector<std::string>;
using TriggerType = PointerEventTrigger::EventType;

class PointerEventTriggerTest : public ui_testing::UIFixture {
protected:
    Heard log;
    SceneObject* box = nullptr;
    PointerEventTrigger* trigger = nullptr;

    void SetUp() override {
        UIFixture::SetUp();
        SceneObject& root = MakeCanvas("Canvas").sceneObject();
        // Position and size: the box covers 100 to 300 on both axes, so (150, 150) and (160, 150)
        // are on it and (600, 600) is off it.
        box = &Box("Box", root, {100, 100, 200, 200});
        trigger = &box->AddComponent<PointerEventTrigger>();
    }
    void On(TriggerType type, std::string name) {
        // The name is captured by value because the action runs long after On has returned.
        trigger->triggers.push_back({type, [this, name] { log.push_back(name); }});
    }
    Heard Step(const InputEvent& e) {
        // Clearing first limits the result to this one frame, so a test can compare each step on
        // its own.
        log.clear();
        script->Add(e);
        Frame();
        return log;
    }
};

TEST_F(PointerEventTriggerTest, EachEntryRunsOnItsOwnEventInTheOrderAdded) {
    On(TriggerType::PointerClick, "click 1");
    On(TriggerType::PointerDown, "down");
    On(TriggerType::PointerUp, "up");
    On(TriggerType::PointerExit, "exit");
    On(TriggerType::PointerClick, "click 2");
    EXPECT_EQ(Step(InputEvent::FingerDown(1, {150, 150})), (Heard{"down"}));
    EXPECT_EQ(Step(InputEvent::FingerUp(1, {160, 150})), (Heard{"up", "click 1", "click 2"}));
    EXPECT_EQ(Step(InputEvent::FingerDown(1, {150, 150})), (Heard{"down"}));
    // The exit comes with the move itself, so the release that follows brings only the up.
    EXPECT_EQ(Step(InputEvent::FingerMove(1, {600, 600})), (Heard{"exit"}));
    EXPECT_EQ(Step(InputEvent::FingerUp(1, {600, 600})), (Heard{"up"})) << "released off the widget: no click";
}

TEST_F(PointerEventTriggerTest, AnEntryAddedByAnActionWaitsForTheNextEvent) {
    // Without this, an action that adds its own kind of entry would run without end.
    trigger->triggers.push_back({TriggerType::PointerClick, [this] {
                                     log.push_back("click");
                                     // This appends to triggers while the component is still
                                     // working through that list.
                                     On(TriggerType::PointerClick, "added");
                                 }});
    script->Add(InputEvent::FingerDown(1, {150, 150}));
    Frame();
    EXPECT_EQ(Step(InputEvent::FingerUp(1, {150, 150})), (Heard{"click"}));
    script->Add(InputEvent::FingerDown(1, {150, 150}));
    Frame();
    EXPECT_EQ(Step(InputEvent::FingerUp(1, {150, 150})), (Heard{"click", "added"})) << "the first added one; the second waits";
}

TEST_F(PointerEventTriggerTest, AnActionThatDestroysTheWidgetLetsTheLaterOnesRun) {
    // The first of three entries destroys the widget. The rest of the same event still runs, which
    // is why "after" is heard, but the release in the next step reaches nobody.
    trigger->triggers.push_back({TriggerType::PointerDown, [this] {
                                     log.push_back("gone");
                                     world.Destroy(*box);
                                 }});
    trigger->triggers.push_back({TriggerType::PointerDown, nullptr});  // an empty action is skipped
    On(TriggerType::PointerDown, "after");
    EXPECT_EQ(Step(InputEvent::FingerDown(1, {150, 150})), (Heard{"gone", "after"}));
    EXPECT_EQ(Step(InputEvent::FingerUp(1, {150, 150})), (Heard{}));
}

TEST_F(PointerEventTriggerTest, SceneDataKnowsItByItsShortName) {
    const ComponentType* type = TypeRegistry::Get().Find("PointerEventTrigger");
    ASSERT_NE(type, nullptr);
    // Finding an entry is not enough: the name must stand for this very class.
    EXPECT_EQ(type->type, std::type_index(typeid(PointerEventTrigger)));
}

}  // namespace
