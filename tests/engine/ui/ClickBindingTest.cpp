/*
 * Checks the path from a button's onClick entries in scene JSON to the component methods they
 * name. A test builds its text with Scene, brings it into the fixture's world with Load, and
 * clicks through scripted pointer input or by calling Button::Click. The handlers write to the
 * shared gCalls, whose exact order the tests compare. The component types and handler lists must
 * be registered in SetUp before a scene is parsed. Bad bindings are checked by the file, JSON path
 * and message of the load error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/ClickHandlers.h"
#include "support/LoadErrorOf.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;

namespace {

// It is global because the loader creates the components, which leaves a test no moment to hand
// them a log of its own.
std::vector<std::string> gCalls;  // what the handlers below were called for, in order

// Each handler writes its verb and its owner's name, so a test can tell which object was reached
// as well as which method, for example "Close Second" from "Close Dialog".
class ClickCounter : public Component {
public:
    void Open() { gCalls.push_back("Open " + sceneObject().name()); }
    void Close() { gCalls.push_back("Close " + sceneObject().name()); }
    static void DeclareFields(FieldList<Component>& f) { Component::DeclareFields(f); }
    static void DeclareClickHandlers(ClickHandlers::List& h) {
        // The unknown-handler case below expects the offer to read "Open, Close", the order of
        // these two Adds.
        h.Add("Open", &ClickCounter::Open).Add("Close", &ClickCounter::Close);
    }
};

// Offers "Open" as well: a target holding both cannot say which one a button means.
class OtherOpener : public Component {
public:
    void Open() { gCalls.push_back("Other " + sceneObject().name()); }
    static void DeclareFields(FieldList<Component>& f) { Component::DeclareFields(f); }
    static void DeclareClickHandlers(ClickHandlers::List& h) { h.Add("Open", &OtherOpener::Open); }
};

// Registers no list of its own: lookups go by the exact class, so it offers nothing.
class DerivedCounter : public ClickCounter {};

class ClickBindingTest : public ui_testing::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // These names are what the scene texts give as "type", so they have to be known before
        // Load runs.
        TypeRegistry::Get().Register<ClickCounter>("TestClickCounter");
        TypeRegistry::Get().Register<OtherOpener>("TestOtherOpener");
        TypeRegistry::Get().Register<DerivedCounter>("TestDerivedCounter");
        // DerivedCounter is registered as a type but not here: a scene can hold one, yet a binding
        // to it finds no handler, although its base class has two.
        ClickHandlers::Get().Register<ClickCounter>();
        ClickHandlers::Get().Register<OtherOpener>();
        gCalls.clear();
    }
    void TearDown() override { gCalls.clear(); }

    // A screen canvas with the button "Ok" at pixels (100, 100) to (300, 200), its onClick as
    // given, beside the object "Panel" with `panelComponents`.
    static std::string Scene(const std::string& onClick, const std::string& panelComponents = R"([{"type": "TestClickCounter"}])",
                             const std::string& okExtra = "") {
        // The arguments are pasted in as raw JSON. onClick must be a whole value, panelComponents
        // a whole array, and okExtra, which lands after Ok's component array, must begin with a
        // comma. Adding a component before the Button, or an object before the Canvas, shifts the
        // indices in the error paths expected below.
        return R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Ok", "components": [
                {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "sizeDelta": [200, 100], "anchoredPosition": [100, 100]},
                {"type": "Image"},
                {"type": "Button", "onClick": )" +
               onClick + "}]" + okExtra + R"(}]},
            {"name": "Panel", "components": )" +
               panelComponents + R"(}]})";
    }
    void Load(const std::string& text) {
        // ParseScene finishes before the loop attaches the first root, so an error thrown while
        // parsing leaves the world as it was.
        for (auto& root : SceneLoader(world).ParseScene(text, "test.json")) world.Attach(std::move(root));
    }
};

TEST_F(ClickBindingTest, APointerPressAndReleaseCallsTheBoundHandlersThenTheListeners) {
    // Panel stands later in the text than the button that names it, so this load also covers a
    // reference to an object further down the file.
    Load(Scene(R"([{"target": "Panel", "call": "Open"}, {"target": "Panel", "call": "Close"}])"));
    auto* button = world.Find("Ok")->GetComponent<Button>();
    button->AddClickListener([] { gCalls.push_back("listener"); });
    // The 1 holds the release back by a frame, so the first Frame below delivers only the press
    // and the second one the release.
    script->Add(InputEvent::FingerDown(3, {150, 150})).Add(InputEvent::FingerUp(3, {150, 150}), 1);
    Frame();
    EXPECT_TRUE(gCalls.empty()) << "the press alone clicks nothing";
    Frame();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Open Panel", "Close Panel", "listener"}));
    // Released off the button: no click.
    gCalls.clear();
    script->Add(InputEvent::FingerDown(3, {150, 150})).Add(InputEvent::FingerUp(3, {500, 500}), 1);
    // Two frames, one for the press and one for the later release at (500, 500), which is outside
    // the button's 100 to 300 by 100 to 200.
    Frame(2);
    EXPECT_TRUE(gCalls.empty());
}

// A copy of a tree calls the copy's handlers: the target inside the original points inside
// the copy.
TEST_F(ClickBindingTest, ACopyCallsTheCopysHandler) {
    auto prefab = SceneLoader(world).ParsePrefab(R"({"object": {"name": "Dialog", "components": [{"type": "TestClickCounter"}],
        "children": [{"name": "Ok", "components": [{"type": "Button", "onClick": [{"target": "Dialog", "call": "Close"}]}]}]}})",
                                                 "dialog.json");
    SceneObject& first = world.Instantiate(*prefab);
    SceneObject& second = world.Instantiate(*prefab);
    // Both copies start out as "Dialog". Renaming one after its binding was set up shows that the
    // click goes to the object and does not look the name up again.
    second.SetName("Second");
    // The second copy is clicked first, so a binding still shared with the first copy would show
    // as "Close Dialog" at the head of the list.
    second.transform().GetChild(0).sceneObject().GetComponent<Button>()->Click();
    first.transform().GetChild(0).sceneObject().GetComponent<Button>()->Click();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Close Second", "Close Dialog"}));
}

TEST_F(ClickBindingTest, AGoneTargetIsLoggedAndTheListenersStillRun) {
    Load(Scene(R"([{"target": "Panel", "call": "Open"}])"));
    auto* button = world.Find("Ok")->GetComponent<Button>();
    button->AddClickListener([] { gCalls.push_back("listener"); });
    // No frame runs between this and the click, so the target has to count as gone as soon as
    // Destroy returns.
    world.Destroy(*world.Find("Panel"));
    LogCapture log;
    button->Click();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"listener"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Button 'Ok': the target of the click handler 'Open' is gone"));
}

// A binding the file sets twice (a component's field, then an override) is checked as read
// last: the replaced one is never resolved.
TEST_F(ClickBindingTest, AnOverrideReplacesABindingBeforeItIsChecked) {
    // "Nope" is a handler Panel lacks, so checking the first binding would fail the load. The
    // override's empty key stands for the object that carries it, here Ok, and below it come the
    // component and the field.
    Load(Scene(R"([{"target": "Panel", "call": "Nope"}])", R"([{"type": "TestClickCounter"}])",
               R"(, "overrides": {"": {"Button": {"onClick": [{"target": "Panel", "call": "Open"}]}}})"));
    world.Find("Ok")->GetComponent<Button>()->Click();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Open Panel"}));
}

TEST_F(ClickBindingTest, BadBindingsAreLoadErrorsNamingThePath) {
    struct Case {
        const char* name;
        std::string text;
        std::string path;
        const char* message;
    };
    // Traced through Scene: object 0 is Canvas, its child 0 is Ok, component 2 is the Button after
    // UIRect and Image, and 0 is the first binding.
    const std::string at = "/objects/0/children/0/components/2/onClick/0";
    // A wrong value is reported at its own key, such as /call or /target. A missing "call" or an
    // entry that is no object has no such key, so the path stops at the entry. In the last case
    // the path holds "//" because the override's key is the empty string.
    const Case cases[] = {
        {"unknown handler", Scene(R"([{"target": "Panel", "call": "Opne"}])"), at + "/call",
         "object 'Panel' has no click handler 'Opne' (it offers: Open, Close)"},
        {"a target that offers none", Scene(R"([{"target": "Canvas", "call": "Open"}])"), at + "/call",
         "object 'Canvas' has no click handler 'Open' (it offers none)"},
        {"a derived class has only its own list", Scene(R"([{"target": "Panel", "call": "Open"}])", R"([{"type": "TestDerivedCounter"}])"),
         at + "/call", "(it offers none)"},
        {"two components offer it", Scene(R"([{"target": "Panel", "call": "Open"}])", R"([{"type": "TestClickCounter"}, {"type": "TestOtherOpener"}])"),
         at + "/call", "more than one component with the click handler 'Open' (TestClickCounter and TestOtherOpener)"},
        {"dangling target", Scene(R"([{"target": "Canvas/Panel", "call": "Open"}])"), at + "/target",
         "dangling reference: no object at 'Canvas/Panel'"},
        {"target not a path", Scene(R"([{"target": {"asset": "prefabs/Character"}, "call": "Open"}])"), at + "/target",
         "expected an object path"},
        {"null target", Scene(R"([{"target": null, "call": "Open"}])"), at + "/target", "expected an object path"},
        {"empty handler name", Scene(R"([{"target": "Panel", "call": ""}])"), at + "/call", "expected a handler name"},
        {"no handler name", Scene(R"([{"target": "Panel"}])"), at, "a click binding needs a \"call\""},
        {"unknown key", Scene(R"([{"target": "Panel", "call": "Open", "args": 1}])"), at + "/args", "unknown field 'args'"},
        {"not an object", Scene(R"(["Panel.Open"])"), at, "expected an object {\"target\""},
        {"bad handler in an override",
         Scene(R"([{"target": "Panel", "call": "Open"}])", R"([{"type": "TestClickCounter"}])",
               R"(, "overrides": {"": {"Button": {"onClick": [{"target": "Panel", "call": "Shut"}]}}})"),
         "/objects/0/children/0/overrides//Button/onClick/0/call", "no click handler 'Shut'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = testing_support::LoadErrorOf([&] { Load(c.text); });
        if (!e) continue;
        EXPECT_EQ(e->file(), "test.json");
        EXPECT_EQ(e->jsonPath(), c.path);
        // File and path must match exactly, while the message need only contain the expected part,
        // so a case can leave out wording it does not test.
        EXPECT_NE(e->message().find(c.message), std::string::npos) << e->message();
    }
    // One check after the loop is enough: a root attached by any of the cases would still be in
    // the world.
    EXPECT_TRUE(world.roots().empty()) << "a file with an error brings nothing into the world";
}

}  // namespace
