/*
 * Checks that an energy item goes inactive when a body tagged Player enters its trigger, and comes
 * back after respawnTime together with its effect. Tests place a kinematic runner, move it and
 * step the world, then look at what is active. The wait goes on although the item's own object is
 * inactive.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/match/EnergyItem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class EnergyItemTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    game::EnergyItem* item = nullptr;
    SceneObject* effect = nullptr;

    void SetUp() override {
        SceneObject& o = world.CreateObject("Energy");
        o.AddComponent<SphereCollider>().isTrigger = true;
        item = &o.AddComponent<game::EnergyItem>();
        effect = &world.CreateObject("RespawnEffect");
        effect->SetActive(false);
        item->respawnEffect = effect;
    }
    // A character's body: a kinematic body with a box, walked through the item.
    SceneObject& Runner(const char* tag) {
        SceneObject& r = world.CreateObject("Runner");
        r.SetTag(tag);
        r.transform().SetPosition({0, 0, -3});
        r.AddComponent<BoxCollider>();
        r.AddComponent<Rigidbody>().isKinematic = true;
        return r;
    }
    // Counts 60 frames to a second and rounds to whole frames: 0.05 becomes 3 and 1.8 becomes 108.
    void Seconds(float s) { testing_support::Step(world, static_cast<int>(std::lround(s * 60))); }
};

TEST_F(EnergyItemTest, PlayerSwitchesItOffAndItComesBackWithItsEffect) {
    SceneObject& runner = Runner("Player");
    Seconds(0.1f);
    runner.GetComponent<Rigidbody>()->MovePosition({0, 0, 0});
    Seconds(0.05f);
    EXPECT_FALSE(item->sceneObject().activeSelf());
    EXPECT_FALSE(effect->activeSelf());
    runner.GetComponent<Rigidbody>()->MovePosition({0, 0, 3});  // ran on through it
    // The pick-up fell within the 0.05 s before this, so the item has been away for at most 1.85 s
    // at the next check and at least 2.1 s at the one after; the default wait ends in between.
    Seconds(1.8f);
    EXPECT_FALSE(item->sceneObject().activeSelf());
    Seconds(0.3f);
    EXPECT_TRUE(item->sceneObject().activeSelf());
    EXPECT_TRUE(effect->activeSelf());
}

TEST_F(EnergyItemTest, OtherTagsAreIgnored) {
    for (const char* tag : {"Untagged", "Character", "player"}) {
        SceneObject& runner = Runner(tag);
        Seconds(0.1f);
        runner.GetComponent<Rigidbody>()->MovePosition({0, 0, 0});
        Seconds(0.1f);
        EXPECT_TRUE(item->sceneObject().activeSelf()) << tag;
        // Removes this runner before the next tag, so that a later check sees just one body in the
        // item.
        world.Destroy(runner);
        Seconds(0.05f);
    }
}

TEST_F(EnergyItemTest, RespawnTimeIsTheItemsOwn) {
    item->respawnTime = 0.5f;
    SceneObject& runner = Runner("Player");
    runner.transform().SetPosition({0, 0, 0});
    Seconds(0.1f);
    EXPECT_FALSE(item->sceneObject().activeSelf());
    // Still standing in it when it comes back: that is a new pick-up.
    Seconds(0.5f);
    EXPECT_FALSE(item->sceneObject().activeSelf());
    runner.transform().SetPosition({0, 0, 5});
    // Longer than the item's own 0.5 s, so the second wait has run out by the check.
    Seconds(0.6f);
    EXPECT_TRUE(item->sceneObject().activeSelf());
}

}  // namespace
