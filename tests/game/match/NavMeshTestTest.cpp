#include <gtest/gtest.h>

#include "engine/nav/NavMeshSystem.h"
#include "game/match/NavMeshTest.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// The test-scene helper: its data on creation, its own handle released, everything removed
// when it goes.
TEST(NavMeshTestComponentTest, LoadsOnCreationReleasesItsOwnAndRemovesAllWhenDestroyed) {
    World world(testing_support::TestOptions());
    NavMeshSystem& nav = NavMeshSystem::Of(world);
    const NavMeshHandle other = nav.Add(world.resources().Load<NavMeshData>("NavMeshData/stage2"));

    SceneObject& o = world.CreateObject("NavMeshTest");
    o.SetActive(false);
    auto& test = o.AddComponent<game::NavMeshTest>();
    test.navMeshId = 1;
    o.SetActive(true);  // Awake runs now, with the field set
    EXPECT_TRUE(nav.Contains(test.navMeshInstance));
    EXPECT_FALSE(nav.Contains(other));  // loading replaces every earlier set
    EXPECT_EQ(nav.dataCount(), 1);

    test.ReleaseNavMesh();
    EXPECT_EQ(nav.dataCount(), 0);
    EXPECT_FALSE(test.navMeshInstance);

    nav.Add(world.resources().Load<NavMeshData>("NavMeshData/stage2"));
    world.Destroy(o);
    testing_support::Step(world);
    EXPECT_EQ(nav.dataCount(), 0);
}

}  // namespace
