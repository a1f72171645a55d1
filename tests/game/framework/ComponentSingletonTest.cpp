/*
 * Checks the lifetime of three kinds of singleton: components that live in a world and are found
 * there, plain objects that stay once made, and objects that can be disposed of and made anew. The
 * component tests share classes but each has its own world, so an instance must not be remembered
 * beyond the world it lived in.
 */
#include <gtest/gtest.h>

#include "game/framework/ComponentSingleton.h"
#include "support/TestWorld.h"

namespace component_singleton_test {

class Manager : public app_system::ComponentSingleton<Manager> {};
// A separate class has an instance of its own, independent of Manager's.
class OtherManager : public app_system::ComponentSingleton<OtherManager> {};

class ComponentSingletonTest : public ::testing::Test {
protected:
    engine::World world{testing_support::TestOptions()};
};

TEST_F(ComponentSingletonTest, DuplicateRemovesOnlyItselfAndTheSurvivorStaysInstance) {
    engine::SceneObject& first = world.CreateObject("First");
    Manager& survivor = first.AddComponent<Manager>();
    engine::SceneObject& second = world.CreateObject("Second");
    // The duplicate is already being removed when AddComponent returns, so it is held by a
    // reference that can tell that its target is gone.
    engine::Ref<Manager> duplicate(second.AddComponent<Manager>());

    EXPECT_TRUE(duplicate.IsMissing());
    EXPECT_TRUE(second.alive()) << "only the component goes, not its scene object";
    EXPECT_EQ(Manager::Instance(), &survivor);
    world.StepFrame(0.01f);  // the duplicate's destruction completes at the end of the frame
    EXPECT_EQ(Manager::Instance(), &survivor);
    EXPECT_EQ(second.GetComponent<Manager>(), nullptr);
}

TEST_F(ComponentSingletonTest, InstanceIsNoneUntilOneIsCreatedThenFindsIt) {
    // Holds even if an earlier test in the same process had a Manager, because that one went with
    // its world.
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager& m = world.CreateObject("Late").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &m);
}

TEST_F(ComponentSingletonTest, DestroyedInstanceIsReplacedByTheNextOneFound) {
    engine::SceneObject& a = world.CreateObject("A");
    a.AddComponent<Manager>();
    ASSERT_NE(Manager::Instance(), nullptr);
    world.Destroy(a);
    // Gone at once, although no frame has been stepped since the destruction.
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager& b = world.CreateObject("B").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &b);
}

TEST_F(ComponentSingletonTest, ComponentOnInactiveObjectIsFoundOnceActivated) {
    engine::SceneObject& hidden = world.CreateObject("Hidden");
    hidden.SetActive(false);
    OtherManager& m = hidden.AddComponent<OtherManager>();
    // Adding the component is not enough while its object is inactive; activation alone makes it
    // available, without a frame in between.
    EXPECT_EQ(OtherManager::Instance(), nullptr);
    hidden.SetActive(true);
    EXPECT_EQ(OtherManager::Instance(), &m);
}

// ---- plain singletons -----------------------------------------------------------------------

struct Counter : app_system::Singleton<Counter> {
    int value = 0;
};

TEST(SingletonTest, InstanceIsOneObjectForever) {
    Counter::Instance().value = 5;
    EXPECT_EQ(&Counter::Instance(), &Counter::Instance());
    EXPECT_EQ(Counter::Instance().value, 5);
}

struct Session : app_system::DisposableSingleton<Session> {
    int value = 1;
};

TEST(DisposableSingletonTest, DisposeDropsTheObjectAndInstanceMakesAFreshOne) {
    // Allowed with nothing to dispose of, and it makes the start the same whatever ran before.
    Session::Dispose();
    EXPECT_FALSE(Session::IsExist());
    Session& before = Session::Instance();
    EXPECT_TRUE(Session::IsExist());
    // Marks the old object. Comparing addresses would prove little, as a new object may be given
    // the same memory; the reference must not be used after the disposal.
    before.value = 9;

    Session::Dispose();
    EXPECT_FALSE(Session::IsExist());
    EXPECT_EQ(Session::Instance().value, 1) << "a fresh default object";
    EXPECT_TRUE(Session::IsExist());
    Session::Dispose();
}

}  // namespace component_singleton_test
