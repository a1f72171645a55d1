/*
 * Runs a DialogManager through whole frames and checks which buttons a dialog shows, when its
 * caller hears of a press and when the dialog object goes. SetUp makes the canvas, its group, the
 * manager and one registered container; MakeTemplate fills that container, Show puts a copy of a
 * template on the canvas, and Tap presses a button through the UI system. Reports and sounds land
 * in the shared calls vector, from which a test reads what happened and in what order. With these
 * bare templates the opening takes two frames and has to end before a press counts; the closing
 * takes two more frames after the press.
 */
#include "game/dialogs/DialogManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "game/dialogs/CustomDialog.h"
#include "game/overlays/GraphicCast.h"
#include "game/overlays/OverlayObject.h"
#include "game/overlays/UnsafeAreaAnchor.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using game::ButtonType;
using game::CustomDialog;
using game::DialogContainer;
using game::DialogManager;
using game::GeneralDialog;

namespace dialog_manager_test {

constexpr ButtonType YES = ButtonType::YES, NO = ButtonType::NO, NA = ButtonType::NA;

// A dialog canvas with its UI group and the manager; templates sit under an inactive root, each
// with a caption, a message and a YES, NO and N/A button side by side at the screen's foot.
class DialogManagerTest : public ui_testing::UIFixture {
protected:
    // The raw pointers refer to objects living in the fixture's world. The last test destroys the
    // manager's object, and from then on manager must not be used.
    DialogManager* manager = nullptr;
    Canvas* canvas = nullptr;
    UIGroup* group = nullptr;
    SceneObject* templates = nullptr;
    // Shared with the manager: SetUp adds it while it is still empty, and templates pushed into it
    // later are found by Show because both sides hold the same container.
    std::shared_ptr<DialogContainer> container = std::make_shared<DialogContainer>();
    std::vector<std::string> calls;  // what was reported and requested, in order

    void SetUp() override {
        UIFixture::SetUp();
        canvas = &MakeCanvas("DialogCanvas", 10);
        group = &canvas->sceneObject().AddComponent<UIGroup>();
        manager = &world.CreateObject("DialogManager").AddComponent<DialogManager>();
        manager->dialogCanvas = canvas;
        templates = &world.CreateObject("Templates");
        // Whatever lies below an inactive root is inactive in the hierarchy, whatever its own flag
        // says. A copy leaves this root for the canvas, which is why Shown can be true for the
        // copy's buttons.
        templates->SetActive(false);
        container->ContainerName = "Dialogs";
        manager->Add(container);
    }

    // The order of the calls is the order in the container, which matters where a test checks
    // which template is picked. The types may repeat, giving several buttons of one type.
    template <class T>
    T& MakeTemplate(const char* name, std::vector<ButtonType> types = {YES, NO, NA}) {
        SceneObject& o = world.CreateObject(name, templates);
        T& d = o.AddComponent<T>();
        d.captionText = &world.CreateObject("Caption", &o).AddComponent<Text>();
        d.messageText = &world.CreateObject("Message", &o).AddComponent<Text>();
        // The texts take no pointer hits, so a tap on the middle of a button lands on the button
        // and not on text lying over it.
        d.captionText->raycastTarget = d.messageText->raycastTarget = false;
        // Buttons are 100 wide and start 200 apart, so with three types their centres lie at x =
        // 50, 250 and 450 and a tap on one cannot touch its neighbour.
        float x = 0;
        for (const ButtonType t : types) {
            Button& b = Box(ButtonName(t), o, Rect{x, 0, 100, 100}).AddComponent<Button>();
            // No text is set on the label here, so whatever a test reads from it later was put
            // there by the dialog code.
            world.CreateObject("Label", &b.sceneObject()).AddComponent<Text>().raycastTarget = false;
            d.buttonContents.push_back({t, &b});
            x += 200;
        }
        container->Templates.push_back(&d);
        return d;
    }
    // Names the button objects and the entries in calls. Anything that is neither YES nor NO gives
    // "NA", which is not the "N/A" shown to the player.
    static const char* ButtonName(ButtonType t) { return t == YES ? "Yes" : t == NO ? "No" : "NA"; }

    // The callback writes into this fixture's calls, so reports of several dialogs in one test end
    // up in the same list.
    DialogManager::OnComplete Recorder() {
        return [this](ButtonType t) { calls.push_back(std::string("pressed ") + ButtonName(t)); };
    }
    // A press and release on the middle of the button, through the pointer and the UI system.
    void Tap(const GeneralDialog& d, ButtonType t) {
        // The button is looked up by type, and its place on the screen is read at the moment of
        // the tap, so the dialog must still exist.
        const Button* b = d.GetButtonContent(t).button.Get();
        // A fatal assertion leaves only this helper; the test that called Tap carries on.
        ASSERT_NE(b, nullptr);
        const Vec2 at = b->GetComponent<UIRect>()->ScreenRect().center();
        // The release is queued one frame after the press, so the click happens in the second of
        // the two frames run here. Tests that count frames start from that second frame.
        script->Add(InputEvent::FingerDown(1, at)).Add(InputEvent::FingerUp(1, at), 1);
        Frame(2);
    }
    static std::string Label(const GeneralDialog& d, ButtonType t) {
        return d.GetButtonContent(t).button->sceneObject().GetComponentInChildren<Text>(true)->text();
    }
    // Asks for the state in the hierarchy, so a button with its own flag set still counts as
    // hidden when the dialog above it is inactive.
    static bool Shown(const GeneralDialog& d, ButtonType t) {
        return d.GetButtonContent(t).button->sceneObject().activeInHierarchy();
    }
};

// No description was added, so the label texts can only follow from the button types. The template
// has an NA button too, but it was not asked for and stays hidden.
TEST_F(DialogManagerTest, WithoutDescriptionsTheAskedButtonsShowTheirOwnLabels) {
    MakeTemplate<GeneralDialog>("Question");
    GeneralDialog* d = manager->Show<GeneralDialog>("Quit?", "The match is lost.", Recorder(), YES, NO);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(&d->transform().parent()->sceneObject(), &canvas->sceneObject());
    EXPECT_EQ(d->captionText->text(), "Quit?");
    EXPECT_EQ(d->messageText->text(), "The match is lost.");
    EXPECT_EQ(Label(*d, YES), "Yes");
    EXPECT_EQ(Label(*d, NO), "No");
    EXPECT_TRUE(Shown(*d, YES));
    EXPECT_TRUE(Shown(*d, NO));
    EXPECT_FALSE(Shown(*d, NA));
    // The asked types also become the exit types, the ones whose press closes the dialog.
    EXPECT_EQ(d->ExitButtonTypes(), (std::vector<ButtonType>{YES, NO}));
    EXPECT_EQ(manager->Get<GeneralDialog>(), d);
    EXPECT_EQ(game::ButtonTypeLabel(NA), std::string("N/A"));
    EXPECT_NE(d->GetComponent<game::GraphicCast>(), nullptr) << "swallows the touches behind it";
    ASSERT_NE(d->GetComponent<game::UnsafeAreaAnchor>(), nullptr);
    EXPECT_TRUE(d->GetComponent<game::UnsafeAreaAnchor>()->IsSelfOnly);
}

TEST_F(DialogManagerTest, DescriptionsGiveLabelsAndSoundsThatFollowTheReport) {
    MakeTemplate<GeneralDialog>("Question");
    manager->AddDefaultButtonDesc({YES, "", "Sure", "SE_OK"});
    manager->AddDefaultButtonDesc({NO, "", "", ""});
    manager->AddDefaultButtonDesc({YES, "", "OK", "SE_YES"});  // replaces the first
    struct Case {
        const char* name;
        bool withListener;
        std::vector<std::string> expected;
    };
    // In expected the caller's report stands first and a sound after it, which is not the order of
    // arrival: the sound comes with the press, the report after the closing. The check after the
    // tap therefore skips entry 0, and the later ones compare the size and the last entry.
    const Case cases[] = {
        {"with a sound listener", true, {"pressed Yes", "sound SE_YES"}},
        {"without one", false, {"pressed Yes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // The second case also has to take away the listener set by the first, which passing
        // nullptr does. The lambda is wrapped in std::function because a bare lambda and nullptr
        // have no common type for the conditional.
        manager->SetDefaultOnPlaySoundListener(
            c.withListener ? std::function<void(const std::string&)>([this](const std::string& s) { calls.push_back("sound " + s); })
                           : nullptr);
        // The second round can show the same class again because the first round's dialog has
        // closed by then.
        GeneralDialog* d = manager->Show<GeneralDialog>("", "", Recorder(), YES, NO, NA);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Label(*d, YES), "OK");
        // NO keeps its type's label although it has a description, and NA gets one without having
        // any.
        EXPECT_EQ(Label(*d, NO), "No");
        EXPECT_EQ(Label(*d, NA), "N/A");
        Frame(2);  // opened
        ASSERT_TRUE(d->IsOpened());
        // The sound is asked for at the press; the caller hears of it once the dialog has closed.
        Tap(*d, YES);
        EXPECT_EQ(calls, std::vector<std::string>(c.expected.begin() + 1, c.expected.end()));
        // Two frames finish the closing; the third is spare and would reveal a second report.
        Frame(3);
        EXPECT_EQ(calls.size(), c.expected.size());
        // Calling back() on an empty vector is undefined, so the guard keeps a failed size check
        // from turning into a crash.
        if (!calls.empty()) {
            EXPECT_EQ(calls.back(), "pressed Yes");
        }
    }
}

// ForceButtonTypes overrides the types passed to Show: NO is asked for here but not forced, so it
// is hidden. The list survives both Show and the press and is emptied with the report, after which
// the asked types count again.
TEST_F(DialogManagerTest, ForcedButtonsReplaceTheAskedOnesUntilAPressIsReported) {
    MakeTemplate<GeneralDialog>("Question");
    manager->ForceButtonTypes = {YES};
    GeneralDialog* d = manager->Show<GeneralDialog>("", "", Recorder(), YES, NO);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Shown(*d, YES));
    EXPECT_FALSE(Shown(*d, NO));
    Frame(2);
    Tap(*d, YES);
    EXPECT_FALSE(manager->ForceButtonTypes.empty()) << "emptied only when the press is reported";
    Frame(3);
    ASSERT_EQ(calls, std::vector<std::string>{"pressed Yes"});
    EXPECT_TRUE(manager->ForceButtonTypes.empty());
    GeneralDialog* next = manager->Show<GeneralDialog>("", "", Recorder(), YES, NO);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(Shown(*next, NO));
}

// The whole life of a dialog by frames: 1 and 2 open it, 3 and 4 are the tap, 5 and 6 close it.
// Frame 6 brings the report, the end of the object and the canvas's touches together.
TEST_F(DialogManagerTest, NoIsReportedOnTheFrameTheClosingEndsAndTheDialogGoes) {
    MakeTemplate<GeneralDialog>("Question");
    GeneralDialog* d = manager->Show<GeneralDialog>("", "", Recorder(), YES, NO);
    ASSERT_NE(d, nullptr);
    // After the closing d points to a destroyed dialog and must not be read. The Ref turns empty
    // when its object goes, so it can be asked at any time.
    const Ref<GeneralDialog> ref(d);
    Frame();
    EXPECT_FALSE(d->IsOpened());
    EXPECT_FALSE(group->interactable) << "no touches while it opens";
    Frame();
    EXPECT_TRUE(d->IsOpened());
    EXPECT_TRUE(group->interactable);
    Tap(*d, NO);  // pressed on the second of the two frames
    // Get stops finding the dialog from the press on, although the object lives for two more
    // frames. A null from Get therefore does not mean that the dialog has left the canvas.
    EXPECT_EQ(manager->Get<GeneralDialog>(), nullptr) << "closing at once";
    EXPECT_TRUE(ref.Get()) << "still playing its closing";
    EXPECT_FALSE(group->interactable);
    EXPECT_TRUE(calls.empty());
    Frame();
    EXPECT_TRUE(calls.empty());
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"pressed No"});
    EXPECT_FALSE(ref.Get());
    EXPECT_TRUE(group->interactable);
}

// The tap takes exactly the two frames of the opening, while the group accepts no touches. The
// press is dropped and not kept for later: four more frames bring no report, and the dialog stays
// open.
TEST_F(DialogManagerTest, APressWhileItOpensIsIgnored) {
    MakeTemplate<GeneralDialog>("Question");
    GeneralDialog* d = manager->Show<GeneralDialog>("", "", Recorder(), YES);
    ASSERT_NE(d, nullptr);
    Tap(*d, YES);  // down on the first frame, up on the second, before the end of the opening
    Frame(4);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(manager->Get<GeneralDialog>(), d);
}

TEST_F(DialogManagerTest, OneOpenDialogPerExactClass) {
    // The custom template goes in first on purpose. CustomDialog derives from GeneralDialog, so a
    // search that accepted derived classes would pick it when a GeneralDialog is asked for.
    MakeTemplate<CustomDialog>("Custom");
    MakeTemplate<GeneralDialog>("Question");
    GeneralDialog* first = manager->Show<GeneralDialog>("", "", Recorder(), YES);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(typeid(*first), typeid(GeneralDialog)) << "the first template of exactly that class";
    // While one is open, another Show of the class returns null and not the dialog already there,
    // so callers must check the result.
    EXPECT_EQ(manager->Show<GeneralDialog>("", "", Recorder(), YES), nullptr);
    // A CustomDialog does not count as the open GeneralDialog, even though it derives from it.
    CustomDialog* custom = manager->Show<CustomDialog>("", "", Recorder(), NO);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(manager->Get<CustomDialog>(), custom);
    Frame(2);
    Tap(*first, YES);
    // Closing: a second one of the class may open before the first has gone.
    GeneralDialog* second = manager->Show<GeneralDialog>("", "", Recorder(), YES);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // These two frames end the first dialog's closing and the second's opening. The first one's
    // end must leave the second registered, or the last Get would find nothing.
    Frame(2);
    EXPECT_EQ(calls, std::vector<std::string>{"pressed Yes"});
    EXPECT_EQ(manager->Get<GeneralDialog>(), second);
}

TEST_F(DialogManagerTest, NoTemplateOfTheClassShowsNothing) {
    MakeTemplate<CustomDialog>("Custom");
    // With the null entry in front, the search has to step over it and go on to the custom
    // template, which is then refused because its class is not exactly GeneralDialog.
    container->Templates.insert(container->Templates.begin(), nullptr);
    EXPECT_EQ(manager->Show<GeneralDialog>("", "", Recorder(), YES), nullptr);
    // No copy was made and then dropped: the canvas stays empty, and the caller learns of the
    // failure only through the null result.
    EXPECT_EQ(canvas->sceneObject().childCount(), 0u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(DialogManagerTest, DismissClosesFromCodeAndRunsTheListenerAfterTheClosing) {
    MakeTemplate<GeneralDialog>("Question");
    int done = 0;
    // With no dialog to close, the listener runs inside the call, before any frame. The class is
    // written out because it cannot be deduced from nullptr.
    manager->Dismiss<GeneralDialog>(nullptr, [&] { ++done; });
    EXPECT_EQ(done, 1);
    manager->ForceButtonTypes = {NO};
    GeneralDialog* d = manager->Show<GeneralDialog>("", "", Recorder(), YES);
    const Ref<GeneralDialog> ref(d);
    Frame(2);
    // With an open dialog the listener waits for the closing: done is still 1 after one frame and
    // becomes 2 after the second, when the object goes as well.
    manager->Dismiss(d, [&] { ++done; });
    EXPECT_EQ(manager->Get<GeneralDialog>(), nullptr);
    Frame();
    EXPECT_EQ(done, 1);
    Frame();
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(ref.Get());
    // A dismissal is not a press, so the callback given to Show stays silent. The forced list,
    // which only a report empties, keeps its entry for the same reason.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(manager->ForceButtonTypes, std::vector<ButtonType>{NO}) << "untouched by a dismissal";
}

// The pointer Show returned outlives the dialog: once the manager has closed and destroyed it
// (after a press or an earlier dismissal), a dismissal with it finds no dialog and runs its
// listener at once, without reading the freed dialog.
TEST_F(DialogManagerTest, DismissWithADialogTheManagerHasDestroyedRunsTheListenerAtOnce) {
    MakeTemplate<GeneralDialog>("Question");
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed ? "closed by a press" : "closed by a dismissal");
        calls.clear();
        GeneralDialog* d = manager->Show<GeneralDialog>("", "", Recorder(), YES);
        ASSERT_NE(d, nullptr);
        Frame(2);
        if (pressed) {
            Tap(*d, YES);
        } else {
            manager->Dismiss(d, {});
        }
        Frame(4);  // closed, destroyed, and its memory given back
        // The object must really be gone before the stale pointer is used below, or the test would
        // only repeat an ordinary dismissal.
        ASSERT_EQ(canvas->sceneObject().childCount(), 0u);
        // Something else takes the freed memory in between, as it would in a running game.
        std::vector<std::unique_ptr<char[]>> filler;
        // Blocks of the dialog's own size are likely, though not certain, to land in the memory it
        // gave back. Filled with 0xff bytes, they make a read through d meet garbage instead of
        // old values that still look right.
        for (int i = 0; i < 64; ++i) filler.push_back(std::make_unique<char[]>(sizeof(GeneralDialog)));
        for (auto& f : filler) std::fill_n(f.get(), sizeof(GeneralDialog), '\xff');
        int done = 0;
        manager->Dismiss(d, [&] { ++done; });
        EXPECT_EQ(done, 1) << "at once";
        Frame(3);
        // The listener ran inside Dismiss and must not run a second time in later frames.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(calls, pressed ? std::vector<std::string>{"pressed Yes"} : std::vector<std::string>{});
        // Show would return null if the dismissal with the old pointer had left the class
        // registered as open.
        GeneralDialog* next = manager->Show<GeneralDialog>("", "", Recorder(), YES);
        ASSERT_NE(next, nullptr) << "the manager still works";
        manager->Dismiss(next, {});
        Frame(3);
    }
}

// The project's dialog closes in 0.15 s: eight frames after the press the caller hears of it.
// A dismissal half-way does not start the closing again; its listener runs on that same frame,
// after the press is reported, and the dialog goes.
TEST_F(DialogManagerTest, DismissWhileAPressedDialogClosesWaitsForThatClosing) {
    // Uses the project's own template, passed to Show directly; its container is never added to
    // the manager.
    const auto shipped = world.resources().Load<DialogContainer>("dialogs/DialogContainer");
    ASSERT_FALSE(shipped->Templates.empty());
    GeneralDialog* d = manager->Show(*shipped->Templates[0], "", "", Recorder(), NO);
    ASSERT_NE(d, nullptr);
    const Ref<GeneralDialog> ref(d);
    // The limit keeps a dialog that never opens from hanging the test; the assertion below then
    // reports it.
    for (int i = 0; i < 20 && !d->IsOpened(); ++i) Frame();
    ASSERT_TRUE(d->IsOpened());
    // Click presses the button without pointer events, so no frame passes and the closing is
    // counted from the next Frame. At 0.02 s a frame, seven frames make 0.14 s, still short of
    // 0.15 s, and the eighth makes 0.16 s.
    d->GetButtonContent(NO).button->Click();
    Frame(4);
    manager->Dismiss(d, [this] { calls.push_back("dismissed"); });
    Frame(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(ref.Get());
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed No", "dismissed"}));
    EXPECT_FALSE(ref.Get());
    // Twelve frames are longer than a whole closing, so a second one started by the dismissal
    // would end in here and show up as an extra entry.
    Frame(12);
    EXPECT_EQ(calls.size(), 2u) << "reported once each";
}

TEST_F(DialogManagerTest, TheCanvasStandsInAscendingDisplayOrder) {
    // The numbers are set on the templates; the copies made by Show carry them, which is what the
    // sibling order below relies on.
    MakeTemplate<GeneralDialog>("Question").SetDisplayOrder(5);
    MakeTemplate<CustomDialog>("Custom").SetDisplayOrder(1);
    // Both orders of showing end in the same order.
    for (const bool generalFirst : {true, false}) {
        SCOPED_TRACE(generalFirst ? "five first" : "one first");
        GeneralDialog* a = generalFirst ? manager->Show<GeneralDialog>("", "", {}, YES) : manager->Show<CustomDialog>("", "", {}, YES);
        GeneralDialog* b = generalFirst ? manager->Show<CustomDialog>("", "", {}, YES) : manager->Show<GeneralDialog>("", "", {}, YES);
        ASSERT_TRUE(a && b);
        const GeneralDialog* five = generalFirst ? a : b;
        const GeneralDialog* one = generalFirst ? b : a;
        // Show has already sorted the canvas: no explicit sort has been asked for yet, and the
        // dialog with 1 comes before the one with 5 in both rounds.
        EXPECT_EQ(one->transform().GetSiblingIndex(), 0);
        EXPECT_EQ(five->transform().GetSiblingIndex(), 1);
        // An overlay on the same canvas takes its place among them by its own number.
        SceneObject& overlay = world.CreateObject("Overlay", &canvas->sceneObject());
        overlay.AddComponent<game::OverlayObject>().DisplayOrder = 3;
        // The overlay was not shown through the manager, so the test asks for the sort itself.
        // Numbers 1, 3 and 5 then give sibling indices 0, 1 and 2.
        manager->SortInDisplayOrder();
        EXPECT_EQ(one->transform().GetSiblingIndex(), 0);
        EXPECT_EQ(overlay.transform().GetSiblingIndex(), 1);
        EXPECT_EQ(five->transform().GetSiblingIndex(), 2);
        world.Destroy(overlay);
        // Both dialogs are dismissed before any frame has run, so before their opening ends, and
        // still have to be gone three frames later. The next round needs the empty canvas, as each
        // class may be open only once.
        manager->Dismiss(a, {});
        manager->Dismiss(b, {});
        Frame(3);
        ASSERT_EQ(canvas->sceneObject().childCount(), 0u);
    }
}

TEST_F(DialogManagerTest, ContainersAreKeyedByName) {
    auto same = std::make_shared<DialogContainer>();
    same->ContainerName = "Dialogs";
    // Add refuses a second container of a name already present and says so by returning false; the
    // list does not change.
    EXPECT_FALSE(manager->Add(same));
    auto other = std::make_shared<DialogContainer>();
    other->ContainerName = "More";
    EXPECT_TRUE(manager->Add(other));
    manager->AddResidential(same);  // the settings' own: no name check
    ASSERT_EQ(manager->containers().size(), 3u);
    // Two containers now bear this name. The one added in SetUp goes, and the residential one
    // stays, behind the container named "More".
    manager->Remove("Dialogs");
    ASSERT_EQ(manager->containers().size(), 2u);
    EXPECT_EQ(manager->containers()[0], other);
    EXPECT_EQ(manager->containers()[1], same);
}

TEST_F(DialogManagerTest, ButtonTextAndClickListenersOnTheDialogItself) {
    GeneralDialog& t = MakeTemplate<GeneralDialog>("Twice", {YES, YES});
    // The copy is made without the manager, so only the dialog's own methods act on its buttons.
    GeneralDialog& d = world.Instantiate(t, &canvas->sceneObject());
    // With two buttons of the same type, only the first one in buttonContents gets the text.
    d.SetButtonText(YES, "First");
    EXPECT_EQ(d.buttonContents[0].button->sceneObject().GetComponentInChildren<Text>()->text(), "First");
    EXPECT_EQ(d.buttonContents[1].button->sceneObject().GetComponentInChildren<Text>()->text(), "");
    d.SetButtonText(NA, "None");  // no such button: nothing happens
    int earlier = 0;
    d.SetOnClickListener([&](ButtonType) { ++earlier; });
    // Setting a listener replaces the one before it: the button holds a single listener, and the
    // earlier callback never counts up.
    d.SetOnClickListener(Recorder());
    EXPECT_EQ(d.buttonContents[0].button->listenerCount(), 1u);
    // The second button reports as well, so unlike the text the listener is put on both buttons of
    // the type.
    d.buttonContents[1].button->Click();
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"pressed Yes"});
    // An empty list enables nothing, so both buttons lose their own active flag.
    d.SetEnabledButton({});
    EXPECT_FALSE(d.buttonContents[0].button->sceneObject().activeSelf());
    EXPECT_FALSE(d.buttonContents[1].button->sceneObject().activeSelf());
}

// The object is made inactive after the first of the two opening frames. The general dialog still
// finishes and calls its opened callback once; the custom one stops there, never calls it and
// never counts as opened.
TEST_F(DialogManagerTest, ACustomDialogsOpeningStopsWithItsObjectAGeneralOneRunsOn) {
    const GeneralDialog& general = MakeTemplate<GeneralDialog>("Question");
    const CustomDialog& custom = MakeTemplate<CustomDialog>("Custom");
    struct Case {
        const char* name;
        bool isCustom;
        int expectedEvents;
    };
    const Case cases[] = {{"general", false, 1}, {"custom", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int events = 0;
        GeneralDialog* d = c.isCustom ? static_cast<GeneralDialog*>(manager->Show(custom, "", "", Recorder(), [&] { ++events; }, YES))
                                      : manager->Show(general, "", "", Recorder(), [&] { ++events; }, YES);
        ASSERT_NE(d, nullptr);
        Frame();
        d->sceneObject().SetActive(false);
        Frame(3);
        EXPECT_EQ(events, c.expectedEvents);
        EXPECT_EQ(d->IsOpened(), c.expectedEvents == 1);
        manager->Dismiss(d, {});
        // The object is destroyed directly instead of being left to its closing, so each case
        // starts without the previous dialog.
        world.Destroy(d->sceneObject());
        Frame();
    }
}

TEST_F(DialogManagerTest, APressOnAButtonThatIsNoLongerAnExitReportsAndKeepsTheDialog) {
    MakeTemplate<GeneralDialog>("Question");
    // Only YES is asked for below, so forcing is what makes the NA button visible and pressable.
    manager->ForceButtonTypes = {YES, NA};
    GeneralDialog* d = manager->Show<GeneralDialog>("", "", Recorder(), YES);
    ASSERT_NE(d, nullptr);
    // Narrowing the exit types after Show leaves NA on the screen but takes it out of the types
    // that close the dialog.
    d->SetExitButtonTypes({YES});
    Frame(2);
    Tap(*d, NA);
    // Without a closing to wait for, the report comes in the frame of the press. It still uses up
    // the forced list, as a report after a closing does.
    EXPECT_EQ(calls, std::vector<std::string>{"pressed NA"}) << "at once";
    EXPECT_TRUE(manager->ForceButtonTypes.empty());
    Frame(3);
    EXPECT_EQ(manager->Get<GeneralDialog>(), d);
    EXPECT_TRUE(d->IsOpened());
}

TEST_F(DialogManagerTest, HookingPutsAnObjectOnTheDialogCanvasKeepingItsLocalLayout) {
    canvas->sceneObject().SetLayer(5);
    for (const bool changeLayer : {true, false}) {
        SCOPED_TRACE(changeLayer ? "with the canvas's layer" : "keeping its layer");
        SceneObject& o = world.CreateObject("Hooked");
        SceneObject& child = world.CreateObject("Child", &o);
        o.SetLayer(2);
        child.SetLayer(2);
        o.transform().SetLocalPosition(Vec3(7, 8, 0));
        // The local position stays as it was, so the object's place in the world now follows from
        // the canvas. A layer change reaches the children too, not just the hooked object.
        manager->HookDialogCanvas(o, changeLayer);
        EXPECT_EQ(o.transform().parent(), &canvas->transform());
        EXPECT_EQ(o.transform().localPosition(), Vec3(7, 8, 0));
        EXPECT_EQ(o.layer(), changeLayer ? 5 : 2);
        EXPECT_EQ(child.layer(), changeLayer ? 5 : 2);
        world.Destroy(o);
    }
}

TEST_F(DialogManagerTest, ADialogLeftBehindByItsManagerIgnoresPresses) {
    MakeTemplate<GeneralDialog>("Question");
    GeneralDialog* d = manager->Show<GeneralDialog>("", "", Recorder(), YES);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 10 && !d->IsOpened(); ++i) Frame();
    ASSERT_TRUE(d->IsOpened()) << "open, so that its buttons take presses";
    int pressed = 0;
    // This second listener tells an ignored press from one that never arrived; without it, an
    // empty calls could simply mean that the tap missed.
    d->GetButtonContent(YES).button->AddClickListener([&pressed] { ++pressed; });
    // The dialog is a child of the canvas and not of the manager, so it outlives the manager and d
    // stays valid. What goes is the one that would report the press and close the dialog.
    world.Destroy(manager->sceneObject());
    Frame();
    Tap(*d, YES);
    EXPECT_EQ(pressed, 1) << "the press reached the dialog's button";
    Frame(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(canvas->sceneObject().childCount(), 1u) << "nobody is left to close it";
}

}  // namespace dialog_manager_test
