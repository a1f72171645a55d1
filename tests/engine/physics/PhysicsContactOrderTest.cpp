// Who hears a new contact first does not hang on where things happen to lie in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Writes its object's name into a log shared by both sides.
class ContactOrderLog : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        log->push_back(sceneObject().name() + " meets " + c.gameObject->name());
    }
};

// Two balls rolled into each other, made in either order: the one made first hears the contact
// first, then the other, once each.
TEST(PhysicsContactOrderTest, TheSideMadeFirstHearsANewContactFirst) {
    for (const bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left made first" : "right made first");
        World world(testing_support::TestOptions());
        std::vector<std::string> log;
        const auto make = [&](const char* name, float x) {
            SceneObject& o = world.CreateObject(name);
            o.transform().SetPosition({x, 0, 0});
            o.AddComponent<SphereCollider>().radius = 0.5f;
            auto& rb = o.AddComponent<Rigidbody>();
            rb.useGravity = false;
            o.AddComponent<ContactOrderLog>().log = &log;
            return &rb;
        };
        Rigidbody* left = nullptr;
        Rigidbody* right = nullptr;
        if (leftFirst) {
            left = make("Left", -2);
            right = make("Right", 2);
        } else {
            right = make("Right", 2);
            left = make("Left", -2);
        }
        left->SetVelocity({3, 0, 0});
        right->SetVelocity({-3, 0, 0});
        testing_support::Step(world, 60);
        const std::vector<std::string> expected =
            leftFirst ? std::vector<std::string>{"Left meets Right", "Right meets Left"}
                      : std::vector<std::string>{"Right meets Left", "Left meets Right"};
        EXPECT_EQ(log, expected);
    }
}

}  // namespace

namespace {

// Where a ragdoll's parts lie in memory does not steer the simulation: a hub body joined to
// four limbs is switched off while a chain of joints swings beside it. The chain then moves
// the same to the bit, whatever the heap held between the joints when they were made (the
// joints that go are taken out of the simulation in the order they were made).
TEST(PhysicsContactOrderTest, ABodyLeavingItsJointsLeavesTheRestMovingTheSameWhereverTheyLieInMemory) {
    const auto swing = [](std::size_t padding) {
        World world(testing_support::TestOptions());
        std::vector<std::unique_ptr<char[]>> filler;  // shifts where the next joint is made
        const auto body = [&](const std::string& name, Vec3 at, bool kinematic) -> SceneObject& {
            SceneObject& o = world.CreateObject(name);
            o.transform().SetPosition(at);
            o.AddComponent<SphereCollider>().radius = 0.2f;
            o.AddComponent<Rigidbody>().SetKinematic(kinematic);
            return o;
        };
        const auto join = [&](SceneObject& o, SceneObject& to) {
            filler.push_back(std::make_unique<char[]>(padding * filler.size() + 1));
            auto& j = o.AddComponent<Joint>();
            j.anchor = (to.transform().position() - o.transform().position()) * 0.5f;
            j.connectedBody = to.GetComponent<Rigidbody>();
        };
        SceneObject& hub = body("Hub", {0, 5, 0}, false);
        for (const float x : {-1.0f, 1.0f, -2.0f, 2.0f}) join(body("Limb " + std::to_string(x), {x, 5, 0}, false), hub);
        SceneObject* link = &body("Anchor", {10, 5, 0}, true);
        std::vector<SceneObject*> chain;
        for (int i = 1; i <= 4; ++i) {
            const float f = static_cast<float>(i);
            SceneObject& next = body("Link", {10 + 0.6f * f, 5 + 0.1f * f, 0.3f * f * f}, false);
            join(next, *link);
            chain.push_back(link = &next);
        }
        testing_support::Step(world, 20);
        chain.back()->GetComponent<Rigidbody>()->AddForce({0, 0, 2}, ForceMode::Impulse);
        hub.GetComponent<Rigidbody>()->SetEnabled(false);
        testing_support::Step(world, 120);
        std::vector<Vec3> poses;
        for (const SceneObject* o : chain) poses.push_back(o->transform().position());
        return poses;
    };
    const std::vector<Vec3> first = swing(0);
    for (const std::size_t padding : {8u, 24u, 40u, 72u, 136u, 264u, 520u}) {
        SCOPED_TRACE("padding " + std::to_string(padding));
        const std::vector<Vec3> poses = swing(padding);
        ASSERT_EQ(poses.size(), first.size());
        for (std::size_t i = 0; i < poses.size(); ++i) {
            EXPECT_EQ(poses[i].x, first[i].x) << "link " << i;
            EXPECT_EQ(poses[i].y, first[i].y) << "link " << i;
            EXPECT_EQ(poses[i].z, first[i].z) << "link " << i;
        }
    }
    EXPECT_LT(first.back().y, 4.9f) << "the chain swings";
}

}  // namespace
