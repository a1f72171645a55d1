#include <gtest/gtest.h>

#include <sstream>

#include "engine/scene/TreePrinter.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Each line shows where the object is in the world, not where it sits in its parent.
TEST(TreePrinterTest, LinesShowWorldPositions) {
    World world(testing_support::TestOptions());
    SceneObject& arm = world.CreateObject("Arm");
    arm.transform().SetPosition({1, 0, 0});
    arm.transform().SetRotation(math::Euler({0, 90, 0}));
    arm.transform().SetLocalScale({2, 2, 2});
    SceneObject& hand = world.CreateObject("Hand", &arm);
    hand.transform().SetLocalPosition({0, -0.001f, 1.25f});  // 2.5 units along +x once scaled and turned; a hair below 0 in y
    hand.SetActive(false);
    std::ostringstream out;
    PrintTree(world, out);
    EXPECT_EQ(out.str(),
              "Arm [tag=Untagged layer=Default active=true position=(1.00, 0.00, 0.00)]\n"
              "  Hand [tag=Untagged layer=Default active=false position=(3.50, 0.00, 0.00)]\n");
    EXPECT_EQ(ObjectPath(hand), "Arm/Hand");
    EXPECT_EQ(ObjectPath(arm), "Arm");
}

}  // namespace
