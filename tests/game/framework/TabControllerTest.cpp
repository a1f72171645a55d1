#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "game/framework/TabController.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using app_system::TabContent;
using app_system::TabController;
using engine::InputEvent;

// Three tab buttons side by side at the bottom and their three panels above; the middle tab
// has a graphic that stands in for its button while it is selected.
class TabControllerTest : public ui_testing::UIFixture {
protected:
    engine::SceneObject* root = nullptr;
    // Make copies this list into the controller, so a change to an entry has to come before that
    // call. The objects it points to are shared, which lets Now read what the controller did to
    // them.
    std::vector<TabContent> tabs;

    void SetUp() override {
        UIFixture::SetUp();
        root = &MakeCanvas("Canvas").sceneObject();
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            const float x = 300.0f * static_cast<float>(i);
            TabContent t;
            t.tabButton = ButtonBox(("Tab" + n).c_str(), *root, {x, 0, 200, 100});
            t.targetContent = Box(("Panel" + n).c_str(), *root, {0, 200, 1000, 1000}).GetComponent<engine::UIRect>();
            if (i == 1) t.selectedTab = Box("Selected1", *root, {x, 0, 200, 100}).GetComponent<engine::UIRect>();
            tabs.push_back(t);
        }
    }
    void ShowPanels(std::vector<bool> shown) {
        for (std::size_t i = 0; i < tabs.size(); ++i) tabs[i].targetContent->sceneObject().SetActive(shown[i]);
    }
    // The object stays inactive while the component is added and filled, so the controller comes
    // to life with its tabs already in place.
    TabController& Make() {
        engine::SceneObject& o = world.CreateObject("Tabs", root);
        o.SetActive(false);
        auto& c = o.AddComponent<TabController>();
        c.tabContents = tabs;
        o.SetActive(true);
        return c;
    }
    // Aims at the button's middle: buttons are 200 wide and start 300 apart, so tab 2 is tapped at
    // x = 300 * 2 + 100 = 700, and y = 50 is half of the height of 100.
    void Tap(int tab) {
        const engine::Vec2 at{300.0f * static_cast<float>(tab) + 100, 50};
        script->Add(InputEvent::FingerDown(1, at)).Add(InputEvent::FingerUp(1, at), 1);
        Frame(2);
    }
    // Which panels show, which tabs can be pressed, and whether tab 1's stand-in shows.
    struct State {
        std::vector<bool> panels;
        std::vector<bool> interactable;
        bool standIn;
        bool button1Shown;
        bool operator==(const State&) const = default;
    };
    State Now() const {
        State s{{}, {}, tabs[1].selectedTab->sceneObject().activeSelf(), tabs[1].tabButton->sceneObject().activeSelf()};
        for (const TabContent& t : tabs) {
            s.panels.push_back(t.targetContent->sceneObject().activeSelf());
            s.interactable.push_back(t.tabButton->interactable);
        }
        return s;
    }
};

TEST_F(TabControllerTest, TheTabWhosePanelShowsStartsSelected) {
    struct Case {
        const char* what;
        std::vector<bool> shown;
        State start;
    };
    const Case cases[] = {
        {"the first shown", {true, false, false}, {{true, false, false}, {false, true, true}, false, true}},
        {"the middle shown", {false, true, false}, {{false, true, false}, {true, false, true}, true, false}},
        {"all hidden", {false, false, false}, {{false, false, false}, {true, true, true}, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The panels are set first because the controller reads them when it starts. Each pass
        // puts another controller over the same objects, so the last case also proves that tab 1's
        // button is shown and pressable again after the middle case hid it.
        ShowPanels(c.shown);
        Make();
        EXPECT_EQ(Now(), c.start);
    }
}

TEST_F(TabControllerTest, ATapShowsItsPanelAloneAndSelectsItsTab) {
    ShowPanels({false, false, false});
    Make();
    Tap(2);
    EXPECT_EQ(Now(), (State{{false, false, true}, {true, true, false}, false, true}));
    Tap(1);
    EXPECT_EQ(Now(), (State{{false, true, false}, {true, false, true}, true, false}));
    // The selected tab's own button is hidden behind its stand-in: tapping there does nothing.
    Tap(1);
    EXPECT_EQ(Now(), (State{{false, true, false}, {true, false, true}, true, false}));
    Tap(0);
    EXPECT_EQ(Now(), (State{{true, false, false}, {false, true, true}, false, true}));
    // The count of one comes from the earlier tap on tab 0; this second tap finds the button not
    // interactable and adds nothing.
    Tap(0);
    EXPECT_EQ(clicks["Tab0"], 1) << "a selected tab cannot be pressed again";
}

TEST_F(TabControllerTest, ATabWithoutAButtonOrPanelIsReportedAndLeftOut) {
    // With this button null, the test looks at panel 0 directly instead of calling Now, which
    // would dereference the null.
    tabs[2].tabButton = nullptr;
    engine::LogCapture capture;
    Make();
    EXPECT_TRUE(capture.ContainsSubstring(engine::LogLevel::Error, "'Tabs': tab 2 has no tabButton"));
    Tap(0);
    EXPECT_TRUE(tabs[0].targetContent->sceneObject().activeSelf());
}

// Clear of the fixture's row: buttons at y 1300, pages above.
TEST_F(TabControllerTest, ATabRowFromSceneDataSwitchesPages) {
    // Anchors and pivot at zero make x and y the lower left corner of a 200 by 100 box. The extra
    // text lands in front of the components key, so it has to end with a comma unless it is empty.
    auto box = [](const char* name, int x, int y, const char* extra) {
        return std::string(R"({"name": ")") + name + R"(", )" + extra + R"("components": [
            {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "sizeDelta": [200, 100], "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(]},
            {"type": "Image"}, {"type": "Button"}]})";
    };
    // PageA is active and PageB is not, so tab A starts selected. Buttons and pages are referred
    // to by paths that begin at the root object, Row.
    const std::string scene = R"({"objects": [{"name": "Row", "components": [{"type": "Canvas"}], "children": [)" +
                              box("A", 0, 1300, "") + ", " + box("B", 300, 1300, "") + ", " + box("PageA", 0, 1500, "") + ", " +
                              box("PageB", 0, 1700, R"("active": false, )") + R"(,
        {"name": "Tabs", "components": [{"type": "TabController", "tabContents": [
          {"tabButton": "Row/A", "targetContent": "Row/PageA"},
          {"tabButton": "Row/B", "targetContent": "Row/PageB"}]}]}]}]})";
    for (auto& r : engine::SceneLoader(world).ParseScene(scene, "tabs.json")) world.Attach(std::move(r));
    engine::SceneObject* row = world.Find("Row");
    ASSERT_NE(row, nullptr);
    auto shown = [&](const char* page) { return row->transform().Find(page)->sceneObject().activeSelf(); };
    auto pressable = [&](const char* tab) { return row->transform().Find(tab)->sceneObject().GetComponent<engine::Button>()->interactable; };
    EXPECT_TRUE(shown("PageA"));
    EXPECT_FALSE(pressable("A"));
    EXPECT_TRUE(pressable("B"));
    // Box B covers x 300 to 500 and y 1300 to 1400, so (400, 1350) is its middle.
    script->Add(InputEvent::MouseDown(0, {400, 1350})).Add(InputEvent::MouseUp(0, {400, 1350}), 1);
    Frame(2);
    EXPECT_FALSE(shown("PageA"));
    EXPECT_TRUE(shown("PageB"));
    EXPECT_TRUE(pressable("A"));
    EXPECT_FALSE(pressable("B"));
}

}  // namespace
