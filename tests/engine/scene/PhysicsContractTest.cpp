// Engine contracts between the frame loop and the physics: a body rebuilt after a move through
// its transform stays where it was moved, contact callbacks come after FixedUpdate of their
// step, and what a destroyed or switched-off object still hears of that step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace physics_contract_test {

// One frame of exactly one fixed step, so a step's outcome is pinned to its frame.
void OneStep(World& world) { world.StepFrame(Time::kFixedStep); }

SceneObject& Floor(World& world, const char* name, Vec3 position, Vec3 size) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<BoxCollider>().size = size;
    return o;
}

// ---- a body rebuilt after a move through its transform ------------------------------------------

// Moving a body through its transform and then changing what it is made of (a collider switched
// on or off, a shape changed) in the same frame: the next step starts from the moved pose and
// keeps the body's velocity. A ball released from the hand is moved and given its colliders in
// one go.
TEST(RebuiltBodyContractTest, KeepsThePoseItsTransformWasMovedToAndItsVelocity) {
    struct Case {
        const char* name;
        bool kinematic;
        std::function<void(SceneObject& body)> rebuild;
    };
    const auto extra = [](SceneObject& body) { return body.transform().Find("Extra")->sceneObject().GetComponent<BoxCollider>(); };
    const Case cases[] = {
        {"a collider switched on", false, [&](SceneObject& b) { extra(b)->SetEnabled(true); }},
        {"a collider switched off", false, [](SceneObject& b) { b.GetComponent<SphereCollider>()->SetEnabled(false); }},
        {"a shape changed", false,
         [](SceneObject& b) {
             b.GetComponent<SphereCollider>()->radius = 0.8f;
             b.GetComponent<SphereCollider>()->Refresh();
         }},
        {"a kinematic body's collider switched on", true, [&](SceneObject& b) { extra(b)->SetEnabled(true); }},
    };
    const Vec3 velocity{2, 0, -1};
    const Vec3 moved{3, 4, 5};
    const Quat turned = math::Euler({0, 90, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(testing_support::TestOptions());
        SceneObject& body = world.CreateObject("Body");
        body.transform().SetPosition({0, 10, 0});
        body.AddComponent<SphereCollider>().radius = 0.5f;
        SceneObject& part = world.CreateObject("Extra", &body);
        part.transform().SetLocalPosition({1, 0, 0});
        part.AddComponent<BoxCollider>().SetEnabled(false);
        auto& rb = body.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.isKinematic = c.kinematic;
        OneStep(world);
        rb.SetVelocity(velocity);
        OneStep(world);

        body.transform().SetPositionAndRotation(moved, turned);
        c.rebuild(body);
        OneStep(world);

        const Vec3 expected = c.kinematic ? moved : moved + velocity * Time::kFixedStep;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(body.transform().position()[i], expected[i], 1e-5f) << "transform, axis " << i;
            EXPECT_NEAR(rb.position()[i], expected[i], 1e-5f) << "body, axis " << i;
            if (!c.kinematic) {
                EXPECT_NEAR(rb.velocity()[i], velocity[i], 1e-5f) << "velocity, axis " << i;
            }
        }
        EXPECT_NEAR(std::abs(glm::dot(body.transform().rotation(), turned)), 1.0f, 1e-5f);
        EXPECT_NEAR(std::abs(glm::dot(rb.rotation(), turned)), 1.0f, 1e-5f);
    }
}

// ---- when contact callbacks run -------------------------------------------------------------------

std::vector<std::string>* gLog = nullptr;
void Note(const std::string& e) {
    if (gLog) gLog->push_back(e);
}

class StepPhases : public Component {
public:
    bool notesContacts = true;
    void FixedUpdate() override { Note(sceneObject().name() + ".FixedUpdate " + Frame()); }
    void Update() override { Note(sceneObject().name() + ".Update " + Frame()); }
    void OnCollisionEnter(const Collision& c) override {
        if (notesContacts) Note(sceneObject().name() + ".Collision " + c.gameObject->name() + " " + Frame());
    }

private:
    std::string Frame() const { return std::to_string(time().frameCount()); }
};

class PhysicsContractFixture : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    World world{testing_support::TestOptions()};
};

using ContactTimingContractTest = PhysicsContractFixture;

// Every FixedUpdate of a step runs before the step's contacts are reported, and those come
// before the frame's Update: a component that aims in FixedUpdate hears the contact of that aim
// in the same step.
TEST_F(ContactTimingContractTest, ContactCallbacksFollowFixedUpdateOfTheSameStep) {
    SceneObject& floor = Floor(world, "Floor", {0, -0.5f, 0}, {4, 1, 4});
    floor.AddComponent<StepPhases>().notesContacts = false;
    SceneObject& ball = world.CreateObject("Ball");
    ball.transform().SetPosition({0, 0.5f, 0});  // resting on the floor: touches in the first step
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<StepPhases>();
    OneStep(world);
    OneStep(world);
    EXPECT_EQ(log, (std::vector<std::string>{"Floor.FixedUpdate 1", "Ball.FixedUpdate 1", "Ball.Collision Floor 1",
                                             "Floor.Update 1", "Ball.Update 1", "Floor.FixedUpdate 2",
                                             "Ball.FixedUpdate 2", "Floor.Update 2", "Ball.Update 2"}));
}

// ---- what a destroyed or switched-off object hears of its step ----------------------------------

// Counts the collisions it hears (into a count that outlives it) and, at the first, does what
// its case says to its own object.
class FirstContactReaction : public Component {
public:
    int* heard = nullptr;
    std::function<void(Component&)> react, beforeStep;
    void FixedUpdate() override {
        if (beforeStep) std::exchange(beforeStep, nullptr)(*this);
    }
    void OnCollisionEnter(const Collision&) override {
        if (++*heard == 1 && react) react(*this);
    }
};
class CollisionCount : public Component {
public:
    int collisions = 0;
    void OnCollisionEnter(const Collision&) override { ++collisions; }
};

// A ball lands on the seam of two floors: two new contacts in one step. Destroying waits for the
// end of the frame, so a ball destroyed by the first contact still hears the second, and both
// floors hear it. Switching the ball off (its object, or its collider) drops its later contacts
// of the step; the floor of the first contact still hears that one. A ball destroyed before the
// step is reported to no one. Both orders in which the floors were made.
TEST(DestroyedInAStepContractTest, DestroyedObjectHearsTheRestOfItsStepASwitchedOffOneDoesNot) {
    struct Case {
        const char* name;
        std::function<void(Component&)> react, beforeStep;
        int ballHears, floorsHear;
    };
    const auto destroy = [](Component& r) { r.world().Destroy(r.sceneObject()); };
    const Case cases[] = {
        {"destroyed by its first contact", destroy, nullptr, 2, 2},
        {"deactivated by its first contact", [](Component& r) { r.sceneObject().SetActive(false); }, nullptr, 1, 1},
        {"its collider disabled by its first contact",
         [](Component& r) { r.GetComponent<SphereCollider>()->SetEnabled(false); }, nullptr, 1, 1},
        {"destroyed in FixedUpdate before the step", nullptr, destroy, 0, 0},
    };
    for (const Case& c : cases)
        for (const bool leftFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (leftFirst ? ", left floor made first" : ", right floor made first"));
            World world(testing_support::TestOptions());
            int floorsHeard = 0;
            std::vector<CollisionCount*> floors;
            for (const float x : {leftFirst ? -1.0f : 1.0f, leftFirst ? 1.0f : -1.0f})
                floors.push_back(&Floor(world, x < 0 ? "Left" : "Right", {x, -0.5f, 0}, {2, 1, 4}).AddComponent<CollisionCount>());
            SceneObject& ball = world.CreateObject("Ball");
            ball.transform().SetPosition({0, 0.5f, 0});
            ball.AddComponent<SphereCollider>().radius = 0.5f;
            ball.AddComponent<Rigidbody>();
            int ballHeard = 0;
            auto& reaction = ball.AddComponent<FirstContactReaction>();
            reaction.heard = &ballHeard;
            reaction.react = c.react;
            reaction.beforeStep = c.beforeStep;
            OneStep(world);
            for (const CollisionCount* f : floors) floorsHeard += f->collisions;
            EXPECT_EQ(ballHeard, c.ballHears);
            EXPECT_EQ(floorsHeard, c.floorsHear);
        }
}

}  // namespace physics_contract_test
