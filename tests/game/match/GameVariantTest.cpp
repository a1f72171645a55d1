/*
 * Checks the registry that holds one shared object per class: Get creates it on first use, Store
 * puts in a given one, Remove and Shutdown drop entries. The tests change level or isAdMovie from
 * its default, so that a fresh object can be told from a kept one.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"
#include "support/TestWorld.h"

namespace {

struct Settings : game::UserVariant {
    int level = 1;
};
// Adds no members, so it differs from Settings by its type alone.
struct DerivedSettings : Settings {};

class GameVariantTest : public ::testing::Test {
protected:
    engine::World world{testing_support::TestOptions()};
    game::GameVariant& registry = world.CreateObject("GameRegistry").AddComponent<game::GameVariant>();
};

TEST_F(GameVariantTest, IsTheComponentSingleton) { EXPECT_EQ(game::GameVariant::Instance(), &registry); }

TEST_F(GameVariantTest, GetTwiceYieldsTheSameObjectAndRemoveStartsAfresh) {
    auto first = registry.Get<Settings>();
    first->level = 7;
    EXPECT_EQ(registry.Get<Settings>(), first);
    registry.Remove<Settings>();
    auto fresh = registry.Get<Settings>();
    // The variable first still owns the old object, so its address cannot be reused and the
    // comparison is reliable.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->level, 1);
    EXPECT_EQ(first->level, 7) << "an object a caller still holds stays valid";
}

TEST_F(GameVariantTest, RemoveOfAbsentTypeDoesNothing) {
    registry.Get<Settings>();
    registry.Remove<game::InGameVariant>();
    EXPECT_EQ(registry.Count(), 1u);
}

TEST_F(GameVariantTest, StoreOnEmptyRegistryKeepsTheGivenObject) {
    auto mine = std::make_shared<Settings>();
    mine->level = 3;
    EXPECT_TRUE(registry.Store(mine));
    EXPECT_EQ(registry.Get<Settings>(), mine);
    EXPECT_EQ(registry.Count(), 1u);
}

TEST_F(GameVariantTest, StoreOfNothingIsRefusedAndLeavesADefaultEntry) {
    engine::LogCapture log;
    EXPECT_FALSE(registry.Store(std::shared_ptr<Settings>()));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // Get must still give a usable object with level 1, not the null that was passed in.
    ASSERT_NE(registry.Get<Settings>(), nullptr);
    EXPECT_EQ(registry.Get<Settings>()->level, 1);
}

TEST_F(GameVariantTest, ClassesAreComparedExactly) {
    auto base = registry.Get<Settings>();
    auto derived = registry.Get<DerivedSettings>();
    // The cast brings both pointers to one type. Asking for the derived class must make an entry
    // of its own, not return the base's.
    EXPECT_NE(static_cast<Settings*>(derived.get()), base.get());
    EXPECT_EQ(registry.Count(), 2u);
}

TEST_F(GameVariantTest, ShutdownEmptiesTheRegistry) {
    registry.Get<Settings>()->level = 9;
    registry.Get<game::InGameVariant>()->isAdMovie = true;
    registry.Shutdown();
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(registry.Get<Settings>()->level, 1);
    EXPECT_FALSE(registry.Get<game::InGameVariant>()->isAdMovie);
}

}  // namespace
