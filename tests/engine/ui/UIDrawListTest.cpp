/*
 * Checks the list of graphics the UI draws: its order, and the alpha and flags each item takes
 * from the groups above it. Tests build canvases and boxes, then read the list through Order and
 * AlphaOf, which ask the UI for it again at each call. Changes to the tree or to a component must
 * therefore show without a frame in between. The last test compares the drawing order with the
 * order in which a ray hits the same graphics.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIGroup.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;

namespace {

class UIDrawListTest : public ui_testing::UIFixture {
protected:
    // The first name is drawn first and so lies furthest back.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const UIDrawList::Item& i : ui().DrawList()) names.push_back(i.graphic->sceneObject().name());
        return names;
    }
    float AlphaOf(const char* name) {
        // The first item with the name wins, so names must be unique within a test. The -1 is no
        // possible alpha, so the caller's comparison fails as well.
        for (const UIDrawList::Item& i : ui().DrawList())
            if (i.graphic->sceneObject().name() == name) return i.alpha;
        ADD_FAILURE() << name << " is not drawn";
        return -1;
    }
};

using Names = std::vector<std::string>;

TEST_F(UIDrawListTest, ATreeDrawsDepthFirstInSiblingOrder) {
    Canvas& canvas = MakeCanvas("Canvas");
    SceneObject& root = canvas.sceneObject();
    root.AddComponent<Image>();  // a background on the canvas itself
    SceneObject& a = Box("A", root, {0, 0, 10, 10});
    Box("A1", a, {0, 0, 10, 10});
    SceneObject& a2 = world.CreateObject("A2", &a);
    // A2 carries a Text where the boxes carry an Image, which shows that both kinds share one
    // order.
    Text& label = a2.AddComponent<Text>();
    SceneObject& b = Box("B", root, {0, 0, 10, 10});
    EXPECT_EQ(Order(), (Names{"Canvas", "A", "A1", "A2", "B"}));
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(Order(), (Names{"Canvas", "B", "A", "A1", "A2"}));
    label.SetEnabled(false);
    a.GetComponent<Image>()->SetEnabled(false);  // its children still draw
    // Two graphics are off: A2 loses its text and A its image, but A1 below A remains.
    EXPECT_EQ(Order(), (Names{"Canvas", "B", "A1"}));
    // Unlike disabling the image, this takes the whole branch out, A1 included.
    a.SetActive(false);
    EXPECT_EQ(Order(), (Names{"Canvas", "B"}));
}

TEST_F(UIDrawListTest, ScreenCanvasesDrawBySortingOrderThenByTheirPlaceInTheScene) {
    // Made in the order 3, -1, -1, so drawing by creation alone would put Front first.
    Canvas& front = MakeCanvas("Front", 3);
    Canvas& first = MakeCanvas("First", -1);
    Canvas& second = MakeCanvas("Second", -1);
    for (Canvas* c : {&front, &first, &second}) Box((c->sceneObject().name() + "Box").c_str(), c->sceneObject(), {0, 0, 10, 10});
    SceneObject& label = world.CreateObject("WorldLabel");
    // Inactive while it is put together, so the canvas already has its world mode when it becomes
    // active.
    label.SetActive(false);
    label.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
    label.AddComponent<Image>();
    label.SetActive(true);
    // WorldLabel is missing here although it has an image, since its canvas is not a screen
    // canvas.
    EXPECT_EQ(Order(), (Names{"FirstBox", "SecondBox", "FrontBox"}));
    // Both canvases have -1, so this change of place decides between them; Front with 3 stays
    // last.
    second.transform().SetAsFirstSibling();
    EXPECT_EQ(Order(), (Names{"SecondBox", "FirstBox", "FrontBox"}));
    // 4 is above Front's 3, so First moves from the middle to the end.
    first.sortingOrder = 4;
    EXPECT_EQ(Order(), (Names{"SecondBox", "FrontBox", "FirstBox"}));
    // A world canvas's graphics are its own list, for drawing in the world.
    std::vector<UIDrawList::Item> own;
    UIDrawList::Collect(*label.GetComponent<Canvas>(), own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].graphic, label.GetComponent<Image>());
}

TEST_F(UIDrawListTest, GroupAlphasMultiplyDownTheTree) {
    SceneObject& holder = world.CreateObject("Holder");
    // This group sits above the canvas, so its 0.5 has to reach through the canvas to the
    // graphics.
    holder.AddComponent<UIGroup>().alpha = 0.5f;
    SceneObject& root = MakeCanvas("Canvas", 0, &holder).sceneObject();
    SceneObject& panel = Box("Panel", root, {0, 0, 10, 10});
    UIGroup& panelGroup = panel.AddComponent<UIGroup>();
    panelGroup.alpha = 0.5f;
    SceneObject& icon = Box("Icon", panel, {0, 0, 10, 10});
    UIGroup& iconGroup = icon.AddComponent<UIGroup>();
    iconGroup.alpha = 0.8f;
    Box("Beside", root, {0, 0, 10, 10});
    // Panel: 0.5 from the holder times its own 0.5 is 0.25. Icon: 0.25 times 0.8 is 0.2. Beside
    // has only the holder's 0.5.
    EXPECT_FLOAT_EQ(AlphaOf("Panel"), 0.25f);
    EXPECT_FLOAT_EQ(AlphaOf("Icon"), 0.2f);
    EXPECT_FLOAT_EQ(AlphaOf("Beside"), 0.5f);
    panelGroup.SetEnabled(false);
    // A disabled group drops out of the product: 0.5 times 0.8 is 0.4.
    EXPECT_FLOAT_EQ(AlphaOf("Icon"), 0.4f);
    iconGroup.alpha = 1.5f;  // read as 1
    // With Panel's group still off, 0.5 times the limited 1 leaves 0.5; unlimited it would be
    // 0.75.
    EXPECT_FLOAT_EQ(AlphaOf("Icon"), 0.5f);
    iconGroup.alpha = -1;  // read as 0
    EXPECT_FLOAT_EQ(AlphaOf("Icon"), 0);
}

TEST_F(UIDrawListTest, GroupFlagsAddUpAlongTheBranch) {
    SceneObject& root = MakeCanvas("Canvas").sceneObject();
    SceneObject& outer = Box("Outer", root, {0, 0, 10, 10});
    SceneObject& inner = Box("Inner", outer, {0, 0, 10, 10});
    UIGroup& outerGroup = outer.AddComponent<UIGroup>();
    UIGroup& innerGroup = inner.AddComponent<UIGroup>();
    struct Case {
        bool outerInteractable, outerBlocks, innerInteractable, innerBlocks;
        UIGroup::Effect inner;
    };
    // The expected effect lists alpha, interactable and blocksRays. A flag holds only if both
    // groups set it: true in the inner group does not undo false in the outer one, and the two
    // flags do not affect each other.
    const Case cases[] = {
        {true, true, true, true, {1, true, true}},
        {false, true, true, true, {1, false, true}},
        {true, false, true, true, {1, true, false}},
        {true, true, false, false, {1, false, false}},
        {false, false, true, true, {1, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.outerInteractable << c.outerBlocks << c.innerInteractable << c.innerBlocks);
        outerGroup.interactable = c.outerInteractable;
        outerGroup.blocksRays = c.outerBlocks;
        innerGroup.interactable = c.innerInteractable;
        innerGroup.blocksRays = c.innerBlocks;
        // The effect is checked twice, worked out directly here and as carried by the draw list
        // below.
        EXPECT_EQ(UIGroup::Along(inner), c.inner);
        const std::vector<UIDrawList::Item> items = ui().DrawList();
        // The parent draws first, so item 0 is Outer and item 1 is Inner; the size is asserted
        // before indexing.
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[1].interactable, c.inner.interactable);
        EXPECT_EQ(items[1].blocksRays, c.inner.blocksRays);
    }
}

// Canvases of one sorting order keep the order of the scene's tree (roots in the order they
// came into the world, a canvas under another root at that root's place), whichever was made
// first, and the rays agree with the drawing: the one drawn last is hit first.
TEST_F(UIDrawListTest, EqualSortingOrdersDrawAndTakeRaysInTreeOrderWhicheverWasMadeFirst) {
    struct Case {
        const char* what;
        bool leftFirst;
        bool leftUnderHolder;  // the left canvas sits below a root made before both
        Names drawn;
    };
    const Case cases[] = {
        {"left made first", true, false, {"LeftBox", "RightBox"}},
        {"right made first", false, false, {"RightBox", "LeftBox"}},
        {"left below an earlier root, made last", false, true, {"LeftBox", "RightBox"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made first in each case, so its place among the roots comes before both canvases. Only
        // the third case hangs the left canvas under it, which puts Left ahead although it is made
        // last.
        SceneObject& holder = world.CreateObject("Holder");
        const auto make = [&](const char* name, SceneObject* parent) {
            // Both canvases get the sorting order 2, so only their place in the tree can decide.
            Canvas& canvas = MakeCanvas(name, 2, parent);
            Box((std::string(name) + "Box").c_str(), canvas.sceneObject(), {0, 0, 10, 10});
            return &canvas;
        };
        SceneObject* const leftParent = c.leftUnderHolder ? &holder : nullptr;
        Canvas *left = nullptr, *right = nullptr;
        if (c.leftFirst) {
            left = make("Left", leftParent);
            right = make("Right", nullptr);
        } else {
            right = make("Right", nullptr);
            left = make("Left", leftParent);
        }
        EXPECT_EQ(Order(), c.drawn);
        Names hit;
        for (const UIGraphic* g : ui().RayTest({5, 5})) hit.push_back(g->sceneObject().name());
        // Both boxes cover (5, 5), and the hits come front to back, the reverse of the drawing.
        EXPECT_EQ(hit, (Names{c.drawn[1], c.drawn[0]}));
        world.Destroy(holder);
        world.Destroy(left->sceneObject());
        world.Destroy(right->sceneObject());
        // Runs after the three Destroy calls, so the next case begins without these canvases; left
        // over, they would add names to its list.
        Frame();
    }
}

}  // namespace
