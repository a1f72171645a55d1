/*
 * Checks when a click reaches a button's listeners, in which order they run, and how the button's
 * state reads through ButtonExtention. Listeners append a number to a shared list, so the list
 * shows both who ran and in what order. Clicks are made by calling Click directly, and no frame is
 * stepped, so each result holds at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "game/framework/ButtonExtention.h"
#include "support/TestWorld.h"

namespace {

class ButtonTest : public ::testing::Test {
protected:
    // The world comes first because members are initialised in order and the two references below
    // are made from it.
    engine::World world{testing_support::TestOptions()};
    engine::SceneObject& object = world.CreateObject("Button");
    engine::Button& button = object.AddComponent<engine::Button>();
    std::vector<int> calls;
};

TEST_F(ButtonTest, ClickCallsListenersInOrder) {
    button.AddClickListener([this] { calls.push_back(1); });
    button.AddClickListener([this] { calls.push_back(2); });
    button.Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    button.RemoveAllListeners();
    button.Click();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ButtonTest, NoClickWhenNotInteractableDisabledOrInactive) {
    button.AddClickListener([this] { calls.push_back(1); });
    button.interactable = false;
    button.Click();
    // Each obstacle is lifted before the next one is set, so every blocked click has a single
    // cause.
    button.interactable = true;
    button.SetEnabled(false);
    button.Click();
    button.SetEnabled(true);
    object.SetActive(false);
    button.Click();
    EXPECT_TRUE(calls.empty());
    object.SetActive(true);
    button.Click();
    // One call, not four: the blocked clicks are dropped and not kept for later.
    EXPECT_EQ(calls.size(), 1u);
}

// A click delivered in the same frame as the button's destruction (its memory stays until the
// frame ends) reaches no listener: the button reads as missing already.
TEST_F(ButtonTest, NoClickOnceTheButtonOrItsObjectIsDestroyed) {
    // The two buttons cover both ways to go: one with its object, one as a component alone.
    engine::Button& other = world.CreateObject("Other").AddComponent<engine::Button>();
    for (engine::Button* b : {&button, &other}) b->AddClickListener([this] { calls.push_back(1); });
    world.Destroy(object);
    world.Destroy(other);
    button.Click();
    other.Click();
    EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonTest, ListenerAddedDuringClickRunsFromTheNextClick) {
    button.AddClickListener([this] {
        calls.push_back(1);
        // The list of listeners grows while a click is still going through it, and the new entry
        // must wait.
        button.AddClickListener([this] { calls.push_back(2); });
    });
    button.Click();
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST_F(ButtonTest, InteractableLoadsFromData) {
    // The lookup uses the name that data uses, so renaming the registered field breaks this case.
    const auto& field = *engine::FieldsOf<engine::Button>().Find("interactable");
    field.load(button, engine::Json(false), nullptr);
    EXPECT_FALSE(button.interactable);
}

TEST_F(ButtonTest, EnabledExtensionCoversEveryState) {
    using app_system::ButtonExtention;
    engine::Ref<engine::Button> ref(button);
    EXPECT_TRUE(ButtonExtention::Enabled(ref));
    EXPECT_FALSE(ButtonExtention::Enabled(static_cast<const engine::Button*>(nullptr)));
    button.interactable = false;
    EXPECT_FALSE(ButtonExtention::Enabled(ref));
    button.interactable = true;
    button.SetEnabled(false);
    EXPECT_FALSE(ButtonExtention::Enabled(ref));
    button.SetEnabled(true);
    object.SetActive(false);
    EXPECT_FALSE(ButtonExtention::Enabled(ref));
    object.SetActive(true);
    world.Destroy(object);
    EXPECT_FALSE(ButtonExtention::Enabled(ref));
}

}  // namespace
