// An agent walking an object that is also a simulated body, as the rivals are.
#include <gtest/gtest.h>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBaker.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

std::shared_ptr<const NavMeshData> AgentBodyFloor() {
    static const auto data = [] {
        NavMeshGeometry g;
        g.AddBox(Mat4(1), {0, -0.5f, 0}, {30, 1, 30});
        return std::make_shared<const NavMeshData>(NavMeshBaker::Bake(g));
    }();
    return data;
}

// 30 seconds of walking to and fro between two points with nothing under the body but the
// navigation mesh: the agent alone holds it at the mesh's height, every frame, whichever of
// the two systems steps first.
TEST(NavMeshAgentBodyTest, AWalkingBodyStaysOnTheMeshForHalfAMinute) {
    for (const bool physicsFirst : {false, true}) {
        SCOPED_TRACE(physicsFirst ? "physics steps first" : "navigation steps first");
        World world(testing_support::TestOptions());
        if (physicsFirst) PhysicsWorld::Of(world);
        NavMeshSystem::Of(world).Add(AgentBodyFloor());
        SceneObject& o = world.CreateObject("Walker");
        o.transform().SetPosition({-8, 0, 0});
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.center = {0, 0.9f, 0};
        auto& rb = o.AddComponent<Rigidbody>();
        rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
        auto& agent = o.AddComponent<NavMeshAgent>();
        agent.speed = 5;
        ASSERT_TRUE(agent.isOnNavMesh());
        const float ground = o.transform().position().y;
        const Vec3 ends[2] = {{8, 0, 0}, {-8, 0, 0}};
        int leg = 0;
        ASSERT_TRUE(agent.SetDestination(ends[leg]));
        float lowest = ground, farthest = -8;
        const int frames = 30 * 60;
        for (int frame = 0; frame < frames; ++frame) {
            testing_support::Step(world);
            const Vec3 at = o.transform().position();
            lowest = std::min(lowest, at.y);
            farthest = std::max(farthest, at.x);
            if (glm::distance(at, ends[leg]) < 0.2f) agent.SetDestination(ends[leg ^= 1]);
            ASSERT_TRUE(agent.isOnNavMesh()) << "frame " << frame;
            ASSERT_NEAR(at.y, ground, 0.01f) << "frame " << frame;
        }
        EXPECT_GT(farthest, 7.8f);  // it did walk
        EXPECT_LT(std::abs(rb.velocity().y), 9.81f * 0.02f + 1e-4f);  // at most one step of gravity
        EXPECT_GE(lowest, ground - 0.01f);
    }
}

}  // namespace
