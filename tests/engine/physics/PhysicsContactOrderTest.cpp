// Who hears a new contact first does not hang on where things happen to lie in memory.
#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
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
