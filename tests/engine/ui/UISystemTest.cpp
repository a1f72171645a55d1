/*
 * Checks which graphics a screen point hits, which presses the UI takes, and when a button is
 * clicked. Scripted mouse or finger events are queued by frame, the world is stepped, and the
 * tests then read the UI system's answers and the click counts kept by the fixture. A click needs
 * its press and its release on the same button, so many tests stop one frame before the release
 * and look at the state there. Tables of cases reuse one scene, so a case that changes something
 * must be undone before the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;

namespace {

// The mouse's left button and a finger, pressed, moved and released through the same steps.
struct PointerKind {
    const char* name;
    // The id the UI system knows this pointer by. It must match the id in the events made below,
    // which is why the finger's functions send 3.
    int pointer;
    // Plain function pointers, so the lambdas that fill them can't capture anything, the finger's
    // id included.
    InputEvent (*down)(Vec2);
    InputEvent (*move)(Vec2);
    InputEvent (*up)(Vec2);
};
const PointerKind kPointers[] = {
    {"mouse", UISystem::kMousePointer, [](Vec2 p) { return InputEvent::MouseDown(0, p); },
     [](Vec2 p) { return InputEvent::MouseMove(p); }, [](Vec2 p) { return InputEvent::MouseUp(0, p); }},
    {"finger", 3, [](Vec2 p) { return InputEvent::FingerDown(3, p); }, [](Vec2 p) { return InputEvent::FingerMove(3, p); },
     [](Vec2 p) { return InputEvent::FingerUp(3, p); }},
};

class UISystemTest : public ui_testing::UIFixture {
protected:
    // A press at `from`, then one move per frame through `path`, then the release at `to`;
    // returns the number of frames until the release frame has run.
    int Gesture(const PointerKind& k, Vec2 from, const std::vector<Vec2>& path, Vec2 to) {
        // Frame numbers count from the next frame to run, so a gesture can be queued at any time.
        // With a path of two points the press is in frame 0, the moves in 1 and 2, the release in
        // 3, and the result is 4.
        script->Add(k.down(from), 0);
        int frame = 1;
        for (const Vec2& p : path) script->Add(k.move(p), frame++);
        // The pointer is moved to the release point in the release frame itself, ahead of the
        // release, so the last path point still has a frame of its own.
        script->Add(k.move(to), frame).Add(k.up(to), frame);
        return frame + 1;
    }
    // Keeps the order of the hits, front-most first, as the tests compare order as well as
    // content.
    std::vector<std::string> HitNames(const std::vector<UIGraphic*>& hits) const {
        std::vector<std::string> names;
        for (const UIGraphic* g : hits) names.push_back(g->sceneObject().name());
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(UISystemTest, RaysFindOverlappingSiblingsFrontMostFirstInEitherOrder) {
    Canvas& canvas = MakeCanvas("Canvas");
    SceneObject& root = canvas.sceneObject();
    // A covers 100 to 300 and B 200 to 400 on both axes, so (250, 250) is in both while (150, 150)
    // and (350, 350) are in one each.
    ButtonBox("A", root, {100, 100, 200, 200});
    SceneObject& b = ButtonBox("B", root, {200, 200, 200, 200}).sceneObject();
    struct Order {
        const char* what;
        Names overlap;
    };
    const Order orders[] = {{"A then B", {"B", "A"}}, {"B then A", {"A", "B"}}};
    for (const Order& o : orders) {
        SCOPED_TRACE(o.what);
        // The first case uses the order of creation, where the later sibling is in front. Making B
        // the first sibling then puts it behind A.
        if (o.overlap.front() == "A") b.transform().SetAsFirstSibling();
        EXPECT_EQ(HitNames(ui().RayTest({250, 250})), o.overlap);
        EXPECT_EQ(HitNames(ui().RayTest({150, 150})), Names{"A"});
        EXPECT_EQ(HitNames(ui().RayTest({350, 350})), Names{"B"});
        EXPECT_TRUE(ui().RayTest({50, 50}).empty());
        // Only the front one of the two clicks.
        clicks.clear();
        Frame(Gesture(kPointers[1], {250, 250}, {}, {250, 250}));
        // The whole map is compared, so a click that also reached the button behind would show up
        // as an extra entry.
        EXPECT_EQ(clicks, (std::map<std::string, int>{{o.overlap.front(), 1}}));
    }
}

TEST_F(UISystemTest, AChildIsInFrontOfItsParent) {
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    SceneObject& panel = Box("Panel", root, {0, 0, 400, 400});
    Box("Inner", panel, {100, 100, 100, 100});
    Box("Over", root, {300, 300, 200, 200});  // a later sibling of the panel covers its child too
    // Inner covers 100 to 200 in the panel, which starts at the screen's corner. The second point,
    // (350, 350), lies in Over and the panel but outside Inner.
    EXPECT_EQ(HitNames(ui().RayTest({150, 150})), (Names{"Inner", "Panel"}));
    EXPECT_EQ(HitNames(ui().RayTest({350, 350})), (Names{"Over", "Panel"}));
}

TEST_F(UISystemTest, CanvasesAreTestedBySortingOrderThenByTheirPlaceInTheScene) {
    Canvas& high = MakeCanvas("High", 5);
    Canvas& low = MakeCanvas("Low", 0);
    Box("HighBox", high.sceneObject(), {0, 0, 100, 100});
    Box("LowBox", low.sceneObject(), {0, 0, 100, 100});
    // A canvas inside another counts as one of its elements, whatever its own order.
    Canvas& nested = MakeCanvas("Nested", 99, &low.sceneObject());
    Box("NestedBox", nested.sceneObject(), {-500, -1000, 100, 100});  // the nested canvas sits at the centre
    // World canvases take no pointers, wherever they are.
    SceneObject& worldLabel = world.CreateObject("WorldLabel");
    // Kept inactive until its mode is set, so it isn't a screen canvas even for a moment. Its
    // rectangle is far larger than the screen, so a system that tested world canvases would report
    // it at the point used below.
    worldLabel.SetActive(false);
    worldLabel.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
    worldLabel.AddComponent<UIRect>().sizeDelta = {5000, 5000};
    worldLabel.AddComponent<Image>();
    worldLabel.SetActive(true);

    // High wins by order 5 against 0. The nested canvas's 99 doesn't lift it above High; it comes
    // before LowBox as a later child of the same root.
    EXPECT_EQ(HitNames(ui().RayTest({50, 50})), (Names{"HighBox", "NestedBox", "LowBox"}));
    high.sortingOrder = 0;  // equal orders: the later root is in front
    EXPECT_EQ(HitNames(ui().RayTest({50, 50})), (Names{"NestedBox", "LowBox", "HighBox"}));
    low.transform().SetAsFirstSibling();
    EXPECT_EQ(HitNames(ui().RayTest({50, 50})), (Names{"HighBox", "NestedBox", "LowBox"}));
    // The list runs from back to front, the reverse of the hits, and holds neither the nested
    // canvas nor the world one.
    EXPECT_EQ(ui().ScreenCanvases(), (std::vector<Canvas*>{&low, &high}));
    // Disabling the canvas component is enough to take its boxes out of the test, although their
    // objects stay active.
    high.SetEnabled(false);
    EXPECT_EQ(HitNames(ui().RayTest({50, 50})), (Names{"NestedBox", "LowBox"}));
}

TEST_F(UISystemTest, RaysPassWhatIsNoTarget) {
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    Box("Back", root, {0, 0, 500, 500});
    SceneObject& front = Box("Front", root, {0, 0, 500, 500});
    auto& image = *front.GetComponent<Image>();
    auto& group = front.AddComponent<UIGroup>();
    struct Case {
        const char* what;
        // Changes the scene just before the rays are cast. The loop undoes it afterwards, so each
        // case starts from the scene as made.
        std::function<void()> set;
        Names hits;
    };
    const Case cases[] = {
        {"as made", [] {}, {"Front", "Back"}},
        {"not a ray target", [&] { image.raycastTarget = false; }, {"Back"}},
        {"its group lets rays through", [&] { group.blocksRays = false; }, {"Back"}},
        {"a disabled group has no say",
         [&] {
             group.blocksRays = false;
             group.SetEnabled(false);
         },
         {"Front", "Back"}},
        {"a group above the canvas lets rays through",
         [&] {
             // The group sits outside the canvas, yet both boxes let the ray through, so a group's
             // setting reaches down across a canvas.
             SceneObject& holder = world.CreateObject("Holder");
             holder.AddComponent<UIGroup>().blocksRays = false;
             root.transform().SetParent(&holder.transform());
         },
         {}},
        {"image disabled", [&] { image.SetEnabled(false); }, {"Back"}},
        {"object inactive", [&] { front.SetActive(false); }, {"Back"}},
        {"a transparent group still blocks", [&] { group.alpha = 0; }, {"Front", "Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(HitNames(ui().RayTest({250, 250})), c.hits);
        // Put everything back as made.
        image.raycastTarget = true;
        image.SetEnabled(true);
        group.alpha = 1;
        group.blocksRays = true;
        group.SetEnabled(true);
        front.SetActive(true);
        // Takes the canvas out of the holder again. The holder stays in the world, but with no
        // canvas below it it has no more effect.
        root.transform().SetParent(nullptr);
    }
}

TEST_F(UISystemTest, AClickNeedsPressAndReleaseOverTheSameButton) {
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    SceneObject& a = ButtonBox("A", root, {100, 100, 200, 100}).sceneObject();
    // In pixels the label covers (150, 125) to (250, 175), so (200, 150) is on it while (120, 120)
    // touches the button alone.
    Box("Label", a, {50, 25, 100, 50});  // a graphic on the button, as its caption is
    ButtonBox("B", root, {400, 100, 200, 100});
    const Vec2 onA{120, 120}, onLabel{200, 150}, onB{420, 120}, off{800, 800};
    struct Case {
        const char* what;
        Vec2 from;
        std::vector<Vec2> path;
        Vec2 to;
        std::map<std::string, int> clicks;
    };
    // What lies between press and release doesn't matter: passing over B and back still clicks A,
    // and dragging onto A after a press elsewhere doesn't.
    const Case cases[] = {
        {"press and release on A", onA, {}, onA, {{"A", 1}}},
        {"press on A's label, release on A", onLabel, {}, onA, {{"A", 1}}},
        {"press on A, release on A's label", onA, {}, onLabel, {{"A", 1}}},
        {"press on A, release on B", onA, {}, onB, {}},
        {"press on B, release on A", onB, {}, onA, {}},
        {"press on A, release off the UI", onA, {}, off, {}},
        {"press off the UI, drag over A, release on A", off, {onA}, onA, {}},
        {"press on A, over B and back, release on A", onA, {onB, off}, onA, {{"A", 1}}},
    };
    for (const PointerKind& k : kPointers)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.what);
            clicks.clear();
            const int frames = Gesture(k, c.from, c.path, c.to);
            // Runs everything up to the frame before the release, so an early click is caught
            // here. The frame after the release then shows that the click isn't repeated.
            Frame(frames - 1);
            EXPECT_TRUE(clicks.empty()) << "nothing before the release";
            Frame();
            EXPECT_EQ(clicks, c.clicks) << "in the release frame";
            Frame();
            EXPECT_EQ(clicks, c.clicks);
        }
}

TEST_F(UISystemTest, NoClickOnAButtonThatIsNotInteractableOrBehindAGroupThatSaysNo) {
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    // The panel fills the screen, and its group governs both its own image and the button inside
    // it.
    SceneObject& panel = Box("Panel", root, {0, 0, 1000, 2000});
    UIGroup& group = panel.AddComponent<UIGroup>();
    Button& a = ButtonBox("A", panel, {100, 100, 200, 100});
    struct Case {
        const char* what;
        // Applied before the press is queued; beforeRelease runs after the press's frame and
        // before the release's. The pair tells apart what is judged at the press and what at the
        // release.
        std::function<void()> atPress;
        std::function<void()> beforeRelease;
        bool taken;
        int clicks;
    };
    const auto nothing = [] {};
    // A button that can't be used still takes the press, because its graphic is still hit. When
    // the group lets rays through, nothing is hit and the press isn't taken. Being interactable
    // counts at the release: a button that is off at the press but on by then is clicked.
    const Case cases[] = {
        {"as made", nothing, nothing, true, 1},
        {"button not interactable", [&] { a.interactable = false; }, nothing, true, 0},
        {"button disabled", [&] { a.SetEnabled(false); }, nothing, true, 0},
        {"its group not interactable", [&] { group.interactable = false; }, nothing, true, 0},
        {"its group lets rays through", [&] { group.blocksRays = false; }, nothing, false, 0},
        {"its group disabled",
         [&] {
             group.interactable = false;
             group.blocksRays = false;
             group.SetEnabled(false);
         },
         nothing, true, 1},
        {"interactable by the release", [&] { a.interactable = false; }, [&] { a.interactable = true; }, true, 1},
        {"not interactable by the release", nothing, [&] { group.interactable = false; }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        c.atPress();
        const int frames = Gesture(kPointers[1], {150, 150}, {}, {150, 150});
        Frame(frames - 1);
        c.beforeRelease();
        Frame();
        // Finger 3 has been lifted in the frame just run, and its press still reads as taken until
        // the next one.
        EXPECT_EQ(ui().PressTakenByUI(3), c.taken);
        EXPECT_EQ(clicks["A"], c.clicks);
        // Lets the finished press drop out before the settings are restored for the next case.
        Frame();
        a.interactable = true;
        a.SetEnabled(true);
        group.interactable = true;
        group.blocksRays = true;
        group.SetEnabled(true);
    }
}

// Notes, frame by frame, what the UI says of one pointer in FixedUpdate and in Update.
class PointerProbe : public Component {
public:
    struct Seen {
        int frame;
        bool takenInStep, taken, over;
        const Button* button;
    };
    int pointer = 0;
    std::vector<Seen> seen;
    // Carries the answer from the fixed step to the Update of the same frame. Update clears it, so
    // a frame without a fixed step would read false and not repeat an old answer.
    bool takenInStep = false;
    void FixedUpdate() override { takenInStep = UISystem::Of(world()).PressTakenByUI(pointer); }
    void Update() override {
        const UISystem& ui = UISystem::Of(world());
        // One entry per frame, which lets the test match entries to steps by index.
        seen.push_back({static_cast<int>(time().frameCount()), takenInStep, ui.PressTakenByUI(pointer),
                        ui.IsPointerOverUI(pointer), ui.PressedButton(pointer)});
        takenInStep = false;
    }
};

TEST_F(UISystemTest, APressTakenByTheUIReadsSoFromItsFrameToItsReleaseFrame) {
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    Button& a = ButtonBox("A", root, {100, 100, 200, 100});
    Box("Picture", root, {600, 100, 100, 100});  // a graphic that is no button
    auto& probe = world.CreateObject("Probe").AddComponent<PointerProbe>();
    Frame();  // the probe starts
    const Vec2 onA{150, 150}, onPicture{650, 150}, off{500, 1500};
    struct Step {
        bool taken, over;
        const Button* button;
    };
    struct Case {
        const char* what;
        Vec2 from;
        std::vector<Vec2> path;
        Vec2 to;
        // One step for the press, one per path point, one for the release and one after it: a path
        // of two points needs five.
        std::vector<Step> steps;  // from the press's frame to the one after the release
        bool mouseOverAfter;      // the mouse stays where it was let go; a lifted finger is nowhere
    };
    // The first case leaves the button while pressed: the press stays taken and the button stays
    // pressed through the release frame, though the pointer is no longer over the UI. The last
    // shows the opposite: a press begun off the UI isn't taken even when it moves over a button.
    const Case cases[] = {
        {"on the button",
         onA,
         {onA, off},
         off,
         {{true, true, &a}, {true, true, &a}, {true, false, &a}, {true, false, &a}, {false, false, nullptr}},
         false},
        {"on a picture",
         onPicture,
         {},
         onPicture,
         {{true, true, nullptr}, {true, true, nullptr}, {false, false, nullptr}},
         true},
        {"off the UI, then over it",
         off,
         {onA},
         onA,
         {{false, false, nullptr}, {false, true, nullptr}, {false, true, nullptr}, {false, false, nullptr}},
         true},
    };
    for (const PointerKind& k : kPointers)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.what);
            probe.pointer = k.pointer;
            probe.seen.clear();
            // The number of the press's frame, used to name a failing step by its distance from
            // the press.
            const int first = static_cast<int>(world.time().frameCount()) + 1;
            Frame(Gesture(k, c.from, c.path, c.to) + 1);
            ASSERT_EQ(probe.seen.size(), c.steps.size());
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                const PointerProbe::Seen& s = probe.seen[i];
                const Step& e = c.steps[i];
                SCOPED_TRACE(s.frame - first);
                EXPECT_EQ(s.takenInStep, e.taken) << "known before the fixed steps";
                EXPECT_EQ(s.taken, e.taken);
                EXPECT_EQ(s.button, e.button);
                // After the release the pointers differ: the mouse still has a place and can be
                // over something, so its last step is read from mouseOverAfter and not from the
                // table of steps.
                const bool mouseAfter = i + 1 == c.steps.size() && k.pointer == UISystem::kMousePointer;
                EXPECT_EQ(s.over, mouseAfter ? c.mouseOverAfter : e.over);
            }
            EXPECT_TRUE(clicks.empty()) << "none of these lets go over the button it pressed";
        }
}

TEST_F(UISystemTest, TheMouseAsTheFingerIsOnePointer) {
    input().SetMouseIsFinger(true);
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    ButtonBox("A", root, {100, 100, 200, 100});
    // Stops one frame short, with the button still held, because the touch has to be there to be
    // inspected.
    Frame(Gesture(kPointers[0], {150, 150}, {}, {150, 150}) - 1);
    ASSERT_EQ(input().touchCount(), 1);
    // The touch carries the mouse's pointer id, so game code can ask the UI about a touch by its
    // finger id with no special case for the mouse.
    EXPECT_EQ(input().touches()[0].fingerId, UISystem::kMousePointer);
    EXPECT_TRUE(ui().PressTakenByUI(input().touches()[0].fingerId));
    Frame();
    EXPECT_EQ(clicks["A"], 1);
}

TEST_F(UISystemTest, FingersPressButtonsEachOnTheirOwn) {
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    ButtonBox("A", root, {100, 100, 200, 100});
    ButtonBox("B", root, {400, 100, 200, 100});
    // One event per frame, with fingers 0 and 1 down together after the second. Finger 2 starts
    // off the UI and is cancelled over A.
    script->Add(InputEvent::FingerDown(0, {150, 150}), 0)
        .Add(InputEvent::FingerDown(1, {450, 150}), 1)
        .Add(InputEvent::FingerUp(0, {450, 150}), 2)  // finger 0 lets go over B: no click
        .Add(InputEvent::FingerUp(1, {450, 150}), 3)
        .Add(InputEvent::FingerDown(2, {900, 900}), 4)
        .Add(InputEvent::FingerCancel(2, {150, 150}), 5);
    Frame(2);
    EXPECT_EQ(ui().PressedButton(0), root.transform().Find("A")->sceneObject().GetComponent<Button>());
    EXPECT_EQ(ui().PressedButton(1), root.transform().Find("B")->sceneObject().GetComponent<Button>());
    Frame(2);
    // Finger 0 was released over B but pressed A, so the one click on B is finger 1's.
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"B", 1}}));
    Frame(2);
    EXPECT_FALSE(ui().PressTakenByUI(2));
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"B", 1}}));
    // A press on a button cancelled over it does not click.
    script->Add(InputEvent::FingerDown(4, {150, 150}), 0).Add(InputEvent::FingerCancel(4, {150, 150}), 1);
    Frame(2);
    // The cancel's frame still counts the press as taken, just as a release frame does, but no
    // click comes of it.
    EXPECT_TRUE(ui().PressTakenByUI(4));
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"B", 1}}));
}

TEST_F(UISystemTest, AButtonGoneBeforeTheReleaseIsNotClicked) {
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    Button& a = ButtonBox("A", root, {100, 100, 200, 100});
    // Twin has A's exact rectangle but is inactive, so the press goes to A.
    ButtonBox("Twin", root, {100, 100, 200, 100}).sceneObject().SetActive(false);  // takes A's place
    script->Add(InputEvent::FingerDown(0, {150, 150}), 0).Add(InputEvent::FingerUp(0, {150, 150}), 2);
    Frame();
    world.Destroy(a.sceneObject());
    Frame();
    // By the release another button lies under the finger. It wasn't the one pressed, so it gets
    // no click either.
    root.transform().Find("Twin")->sceneObject().SetActive(true);
    Frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(ui().PressedButton(0), nullptr);
}

TEST_F(UISystemTest, AListenerThatThrowsIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    Button& a = ButtonBox("A", root, {100, 100, 200, 100});
    // Added after the counting listener, which has therefore already run when this one throws.
    a.AddClickListener([] { throw std::runtime_error("boom"); });
    Frame(Gesture(kPointers[1], {150, 150}, {}, {150, 150}));
    EXPECT_EQ(clicks["A"], 1);
    // The message names the button's object, so the failing listener can be traced from the log.
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Button.Click on 'A': boom"));
    Frame();
    // Two frames for the gesture and one more, so the exception didn't stop the world from
    // stepping.
    EXPECT_EQ(world.time().frameCount(), 3u);
}

}  // namespace
