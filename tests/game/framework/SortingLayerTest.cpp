/*
 * Checks a component that copies its layer name and order to the renderers on its own object, once
 * when it is created and again when a setter is called. The tests read the result from the
 * renderers' fields.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/framework/SortingLayer.h"
#include "support/TestWorld.h"

namespace {

class SortingLayerTest : public ::testing::Test {
protected:
    engine::World world{testing_support::TestOptions()};
};

TEST_F(SortingLayerTest, AppliesItsFieldsToEveryRendererOnItsObjectOnCreation) {
    // Built inactive so the fields are in place before creation, as scene data sets them.
    engine::SceneObject& object = world.CreateObject("Sprite");
    object.SetActive(false);
    auto& first = object.AddComponent<engine::Renderer>();
    auto& second = object.AddComponent<engine::MeshRenderer>();
    auto& layer = object.AddComponent<SortingLayer>();
    layer.layerName = "UI";
    layer.orderInLayer = 7;
    auto& elsewhere = world.CreateObject("Child", &object).AddComponent<engine::Renderer>();
    object.SetActive(true);

    // The cast gives both pointers one type, which the braced list needs.
    for (engine::Renderer* r : {&first, static_cast<engine::Renderer*>(&second)}) {
        EXPECT_EQ(r->sortingLayerName, "UI");
        EXPECT_EQ(r->sortingOrder, 7);
    }
    EXPECT_EQ(elsewhere.sortingLayerName, "Default") << "only renderers on its own object";
}

TEST_F(SortingLayerTest, SettersStoreAndApply) {
    engine::SceneObject& object = world.CreateObject("Sprite");
    auto& renderer = object.AddComponent<engine::Renderer>();
    auto& layer = object.AddComponent<SortingLayer>();
    // The object is active from the start, so creation has already run with the default fields and
    // these values can come from the setters alone.
    layer.SetLayerName("Front");
    layer.SetOrderInLayer(-2);
    EXPECT_EQ(layer.LayerName(), "Front");
    EXPECT_EQ(layer.OrderInLayer(), -2);
    EXPECT_EQ(renderer.sortingLayerName, "Front");
    EXPECT_EQ(renderer.sortingOrder, -2);
}

}  // namespace
