// A thrown ball that touches nothing (one thrown over the edge of a stage) does not fall for
// ever: it is gone ten seconds after its throw, exactly, and a ball still in the hand stays.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "game/paint/PaintBall.h"
#include "tests/game/characters/CharacterFixture.h"

namespace paint_ball_miss {

using engine::Ref;
using engine::SceneObject;

TEST(PaintBallMissTest, AThrownBallThatTouchesNothingIsGoneTenSecondsAfterItsThrow) {
    engine::World world{testing_support::TestOptions()};
    const testing_support::CharacterSpawn thrower = testing_support::SpawnCharacter(world, {0, 0, 0});
    const auto prefab = world.resources().Load<engine::Prefab>("prefabs/PaintBall");
    game::PaintBall& thrown = *world.Instantiate(prefab->root()).GetComponent<game::PaintBall>();
    game::PaintBall& held = *world.Instantiate(prefab->root()).GetComponent<game::PaintBall>();
    thrown.Init(*thrower.view);
    held.Init(*thrower.view);
    // High above the character, with nothing below it: it falls and touches nothing.
    thrown.transform().SetPosition({0, 50, 40});
    held.transform().SetPosition({0, 50, -40});
    thrown.Throw();
    const Ref<SceneObject> thrownHandle(thrown.sceneObject());
    const Ref<SceneObject> heldHandle(held.sceneObject());

    const float frame = world.project().headlessFrameTime;
    const int lastFrameAlive = static_cast<int>(std::ceil(10.0 / frame)) - 1;
    testing_support::Step(world, lastFrameAlive);
    ASSERT_TRUE(thrownHandle) << "gone before its time, at " << world.time().timeAsDouble() << " s";
    EXPECT_LT(thrownHandle->transform().position().y, 0);  // it did fall past everything
    testing_support::Step(world, 1);
    EXPECT_FALSE(thrownHandle) << "still there at " << world.time().timeAsDouble() << " s";
    EXPECT_TRUE(heldHandle);
}

}  // namespace paint_ball_miss
