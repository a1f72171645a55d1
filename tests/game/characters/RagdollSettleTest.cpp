// A knocked-out body after its knock-back: it tumbles, lands and lies still where it landed, or
// falls off the stage and is taken away; never does it hang in the air.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/CharacterView.h"
#include "tests/game/characters/CharacterFixture.h"

using namespace engine;
using testing_support::SpawnCharacter;

namespace {

// A floor whose top is at height 0, `halfSize` either way about the origin.
void Floor(World& world, float halfSize) {
        SceneObject& floor = world.CreateObject("Floor");
        floor.SetLayer(*world.project().LayerIndex("Stage"));
        floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {2 * halfSize, 1, 2 * halfSize};
}
// Where every body of the ragdoll is drawn this frame.
std::vector<Vec3> Drawn(const game::CharacterView& view) {
    std::vector<Vec3> out;
    for (const auto& b : view.RagdollBodies()) out.push_back(b->transform().position());
    return out;
}
float Lowest(const std::vector<Vec3>& points) {
    float y = points.front().y;
    for (const Vec3& p : points) y = std::min(y, p.y);
    return y;
}

TEST(RagdollSettleTest, AKnockedOutBodyMovesEveryFrameUntilItLiesOnTheFloorOrHasFallenAway) {
    struct Case {
        const char* what;
        float floorHalfSize;  // 0: no floor
        Vec3 throwFrom;       // where the ball that knocked it out came from
        bool landsOnFloor;
    };
    const Case cases[] = {
        {"thrown up over a wide floor", 1000, {0, 0, 0}, true},
        {"thrown along a wide floor", 1000, {0, 0, -6}, true},
        {"thrown off a small floor", 1.5f, {-3, 0, 0}, false},
        {"over nothing", 0, {0, 0, -6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world(testing_support::TestOptions());
        if (c.floorHalfSize > 0) Floor(world, c.floorHalfSize);
        auto spawn = SpawnCharacter(world, {0, 0, 0});
        game::CharacterView& view = *spawn.view;
        world.StepFrames(2);
        view.HitAttackItem(c.throwFrom);
        view.Failed(true);
        // Drawn frames outnumber physics steps (60 to 50), so a frame that ran no step repeats
        // the one before; two frames in a row always hold a step.
        std::vector<Vec3> before = Drawn(view);
        std::vector<Vec3> twoBefore = before;
        const int maxFrames = 60 * 30;
        int frame = 0;
        bool ended = false;
        for (; frame < maxFrames && !ended; ++frame) {
            world.StepFrames(1);
            if (!view.ragdollRoot->activeSelf()) {
                // Taken away: only once it had fallen far below the stage.
                EXPECT_FALSE(c.landsOnFloor) << "frame " << frame;
                EXPECT_LT(Lowest(before), -40) << "frame " << frame;
                ended = true;
                break;
            }
            const std::vector<Vec3> now = Drawn(view);
            bool frozen = view.RagdollBodies().front()->isKinematic;
            if (now == twoBefore || frozen) {
                // Still from one frame to the next only where it lies on the floor.
                ASSERT_GT(c.floorHalfSize, 0) << "frame " << frame << ": still in mid-air at height " << Lowest(now);
                ASSERT_LT(Lowest(now), 0.6f) << "frame " << frame << ": still at height " << Lowest(now);
                ASSERT_GT(Lowest(now), -0.1f) << "frame " << frame;
            }
            if (frozen) {
                for (const auto& b : view.RagdollBodies()) EXPECT_TRUE(b->isKinematic);
                ended = true;
            }
            twoBefore = before;
            before = now;
        }
        EXPECT_TRUE(ended) << "after " << frame << " frames the ragdoll neither lies still nor is gone, at height "
                           << Lowest(before);
        if (c.landsOnFloor) {
            EXPECT_TRUE(view.RagdollBodies().front()->isKinematic);
        }
    }
}

}  // namespace
