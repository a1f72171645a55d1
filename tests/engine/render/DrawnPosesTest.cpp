// Where drawing puts what moves in fixed steps: 50 steps a second against 60 frames would show
// every sixth frame as the one before it; drawn between the last two steps' poses, each frame
// moves on by the same share of the motion.
#include "engine/render/DrawnPoses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace drawn_poses_testing {

constexpr float kFrame = 1.0f / 60;
constexpr Vec3 kVelocity{3, 0, 0};  // metres per second

// Notes where its object stands as each fixed step begins (before the step moves it), and moves
// it in FixedUpdate when told to.
class StepWatch : public Component {
public:
    std::function<void(Transform&)> move;
    Vec3 beforeLastStep{0};
    void FixedUpdate() override {
        beforeLastStep = transform().position();
        if (move) move(transform());
    }
};

struct Mover {
    const char* what;
    // Makes the moving object in `world`, with its watch.
    std::function<StepWatch&(World&)> make;
};

StepWatch& Watched(SceneObject& o) { return o.AddComponent<StepWatch>(); }

const Mover kMovers[] = {
    {"a body pushed at a constant velocity",
     [](World& w) -> StepWatch& {
         SceneObject& o = w.CreateObject("Body");
         o.AddComponent<BoxCollider>();
         auto& rb = o.AddComponent<Rigidbody>();
         rb.useGravity = false;
         rb.ApplySettings();
         rb.SetVelocity(kVelocity);
         return Watched(o);
     }},
    {"a body walked by MovePosition in each step, as the characters are",
     [](World& w) -> StepWatch& {
         SceneObject& o = w.CreateObject("Body");
         o.AddComponent<BoxCollider>();
         auto& rb = o.AddComponent<Rigidbody>();
         rb.useGravity = false;
         rb.ApplySettings();
         StepWatch& watch = Watched(o);
         watch.move = [&rb](Transform& t) { rb.MovePosition(t.position() + kVelocity * Time::kFixedStep); };
         return watch;
     }},
    {"an object moved in FixedUpdate, as the follow camera is",
     [](World& w) -> StepWatch& {
         StepWatch& watch = Watched(w.CreateObject("Shot"));
         watch.move = [](Transform& t) { t.SetPosition(t.position() + kVelocity * Time::kFixedStep); };
         return watch;
     }},
};

TEST(DrawnPosesTest, WhatMovesInFixedStepsIsDrawnBetweenItsLastTwoStepsAndMovesOnEveryFrame) {
    for (const Mover& m : kMovers) {
        SCOPED_TRACE(m.what);
        World world(testing_support::TestOptions());
        StepWatch& watch = m.make(world);
        const Transform& t = watch.transform();
        DrawnPoses poses;
        world.StepFrame(kFrame);
        world.StepFrame(kFrame);
        poses.Begin(world);
        Vec3 last = poses.Position(t);
        int repeats = 0;
        for (int frame = 3; frame <= 40; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            world.StepFrame(kFrame);
            poses.Begin(world);
            const Vec3 drawn = poses.Position(t);
            // On the segment from the pose before the last step to the pose after it.
            const Vec3 from = watch.beforeLastStep, to = t.position();
            ASSERT_GT(to.x, from.x) << "it moves in every step";
            EXPECT_GE(drawn.x, from.x - 1e-5f);
            EXPECT_LE(drawn.x, to.x + 1e-5f);
            EXPECT_NEAR(drawn.y, to.y, 1e-5f);
            EXPECT_NEAR(drawn.z, to.z, 1e-5f);
            // One frame's worth of motion further on, every frame.
            EXPECT_NEAR(drawn.x - last.x, kVelocity.x * kFrame, 1e-3f);
            repeats += drawn == last;
            last = drawn;
        }
        EXPECT_EQ(repeats, 0);
    }
}

TEST(DrawnPosesTest, ChildrenFollowTheirParentsDrawnPose) {
    World world(testing_support::TestOptions());
    StepWatch& watch = kMovers[2].make(world);
    SceneObject& child = world.CreateObject("Hand", &watch.sceneObject());
    child.transform().SetLocalPosition({0, 1, 0});
    DrawnPoses poses;
    for (int frame = 0; frame < 7; ++frame) {
        world.StepFrame(kFrame);
        poses.Begin(world);
        EXPECT_LT(glm::distance(poses.Position(child.transform()), poses.Position(watch.transform()) + Vec3(0, 1, 0)), 1e-5f);
    }
}

TEST(DrawnPosesTest, WhatIsPlacedOutsideTheStepsIsDrawnWhereItIs) {
    World world(testing_support::TestOptions());
    StepWatch& watch = kMovers[2].make(world);
    Transform& t = watch.transform();
    DrawnPoses poses;
    world.StepFrames(4);
    struct Case {
        const char* what;
        bool moveInSteps;
    } cases[] = {{"a teleport between frames, with the steps still moving it", true}, {"an object at rest", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.moveInSteps) watch.move = nullptr;
        const Vec3 placed{-50, 0, 0};
        t.SetPosition(placed);
        poses.Begin(world);
        EXPECT_EQ(poses.Position(t), placed) << "the frame it is placed in";
        for (int frame = 1; frame <= 7; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame) + " after");
            world.StepFrame(kFrame);
            poses.Begin(world);
            const Vec3 drawn = poses.Position(t);
            // Never drawn on the way from where it was before it was placed.
            EXPECT_GE(drawn.x, placed.x - 1e-4f);
            EXPECT_LE(drawn.x, placed.x + kVelocity.x * kFrame * static_cast<float>(frame) + 1e-3f);
            if (!c.moveInSteps) {
                EXPECT_EQ(drawn, placed);
            }
        }
    }
}

}  // namespace drawn_poses_testing
