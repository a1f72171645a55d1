// Ray casts look at the world as game code left it, without changing what the next step does.
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Every frame throws its posts about: first to a random spot (where a query may look), then to
// where they stay for the step. With `query` it casts rays in between.
class QueryPostShuffler : public Component {
public:
    std::vector<SceneObject*> posts;
    bool query = false;
    int hits = 0;
    int steps = 0;
    void FixedUpdate() override { ++steps; }
    void Update() override {
        for (SceneObject* p : posts) p->transform().SetPosition({pick(rng), 0.5f, pick(rng)});
        // From the first step on: what exists before any step is made by the first query or
        // step that needs it, and made where its transform is then.
        if (query && steps > 0)
            for (int i = 0; i < 20; ++i)
                hits += PhysicsWorld::Of(world()).Raycast({pick(rayRng), 5, pick(rayRng)}, {0, -1, 0}, 10) ? 1 : 0;
        for (SceneObject* p : posts) p->transform().SetPosition({pick(rng), 0.5f, pick(rng)});
    }
    std::mt19937 rng{3}, rayRng{4};
    std::uniform_real_distribution<float> pick{-4, 4};
};

struct QueryPile {
    World world{testing_support::TestOptions()};
    std::vector<SceneObject*> balls;
    QueryPostShuffler* shuffler = nullptr;

    explicit QueryPile(bool query) {
        SceneObject& floor = world.CreateObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = Vec3(20, 1, 20);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-3, 3), h(1, 6);
        for (int i = 0; i < 40; ++i) {
            SceneObject& ball = world.CreateObject("Ball");
            ball.transform().SetPosition({u(rng), h(rng), u(rng)});
            ball.AddComponent<SphereCollider>().radius = 0.4f;
            ball.AddComponent<Rigidbody>();
            balls.push_back(&ball);
        }
        shuffler = &world.CreateObject("Shuffler").AddComponent<QueryPostShuffler>();
        shuffler->query = query;
        for (int i = 0; i < 6; ++i) {
            SceneObject& post = world.CreateObject("Post");
            post.AddComponent<BoxCollider>().size = {0.5f, 1, 0.5f};
            shuffler->posts.push_back(&post);
        }
    }
};

TEST(PhysicsQueryTest, RayCastsBetweenStepsLeaveTheSimulationAsItWouldBe) {
    QueryPile plain(false), queried(true);
    for (int frame = 0; frame < 180; ++frame) {
        testing_support::Step(plain.world);
        testing_support::Step(queried.world);
    }
    EXPECT_GT(queried.shuffler->hits, 0);
    for (std::size_t i = 0; i < plain.balls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "ball " << i);
        EXPECT_EQ(plain.balls[i]->transform().position(), queried.balls[i]->transform().position());
    }
}

// A collider moved by game code is where a ray finds it at once, before any step has pushed it
// into the simulation: a static box, a kinematic body and a resting dynamic body.
TEST(PhysicsQueryTest, ARayFindsWhatGameCodeMovedBeforeTheStep) {
    World world(testing_support::TestOptions());
    struct MovedThing {
        const char* name;
        bool body, kinematic;
    };
    const MovedThing cases[] = {{"static", false, false}, {"kinematic", true, true}, {"dynamic", true, false}};
    std::vector<SceneObject*> objects;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SceneObject& o = world.CreateObject(cases[i].name);
        o.transform().SetPosition({static_cast<float>(i) * 10, 0, 0});
        o.AddComponent<BoxCollider>().size = Vec3(1);
        if (cases[i].body) {
            auto& rb = o.AddComponent<Rigidbody>();
            rb.isKinematic = cases[i].kinematic;
            rb.useGravity = false;
        }
        objects.push_back(&o);
    }
    testing_support::Step(world, 2);  // one physics step
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const float x = static_cast<float>(i) * 10;
        ASSERT_TRUE(physics.Raycast({x, 5, 0}, {0, -1, 0}, 10));
        objects[i]->transform().SetPosition({x, 0, 4});
    }
    // A new frame: the moves are seen, though no step has run since.
    world.StepFrame(0.001f);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const float x = static_cast<float>(i) * 10;
        EXPECT_FALSE(physics.Raycast({x, 5, 0}, {0, -1, 0}, 10));
        const auto hit = physics.Raycast({x, 5, 4}, {0, -1, 0}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(&hit->collider->sceneObject(), objects[i]);
        EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);
        EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
        const auto all = physics.RaycastAll({x, 5, 4}, {0, -1, 0}, 10);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].collider, hit->collider);
    }
}

}  // namespace

namespace {

// A body of two colliders moved by game code: a ray finds the part it meets, at its new place.
TEST(PhysicsQueryTest, ARayFindsThePartOfAMovedBodyItMeets) {
    World world(testing_support::TestOptions());
    SceneObject& body = world.CreateObject("Body");
    SceneObject* parts[2] = {};
    for (int i = 0; i < 2; ++i) {
        parts[i] = &world.CreateObject(i == 0 ? "Left" : "Right", &body);
        parts[i]->transform().SetLocalPosition({i == 0 ? -1.0f : 1.0f, 0, 0});
        parts[i]->AddComponent<BoxCollider>().size = Vec3(1);
    }
    body.AddComponent<Rigidbody>().isKinematic = true;
    testing_support::Step(world, 2);
    body.transform().SetPosition({0, 0, 6});
    world.StepFrame(0.001f);  // a new frame, no step
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(parts[i]->name());
        const float x = i == 0 ? -1.0f : 1.0f;
        EXPECT_FALSE(physics.Raycast({x, 5, 0}, {0, -1, 0}, 10));
        const auto hit = physics.Raycast({x, 5, 6}, {0, -1, 0}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(&hit->collider->sceneObject(), parts[i]);
        EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);
    }
}

}  // namespace

namespace {

// Moved colliders are found wherever they lie along the stage, however long they are: a box
// reaching far back along z is met by a ray well inside it, a ray along z meets each box on
// its way (those inside the long one too), nearest first, and once one is destroyed it is not met while the others still are.
TEST(PhysicsQueryTest, RaysMeetMovedCollidersAlongTheWholeStage) {
    World world(testing_support::TestOptions());
    struct Box {
        float z, length;
    };
    const Box boxes[] = {{0, 1}, {20, 1}, {40, 50}, {45, 1}, {90, 1}, {-30, 1}};  // the third from 15 to 65
    std::vector<SceneObject*> objects;
    for (const Box& b : boxes) {
        SceneObject& o = world.CreateObject("Box");
        o.AddComponent<BoxCollider>().size = Vec3(1, 1, b.length);
        objects.push_back(&o);
    }
    testing_support::Step(world, 2);
    for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->transform().SetPosition({0, 0, boxes[i].z});
    world.StepFrame(0.001f);  // moved, not yet stepped
    PhysicsWorld& physics = PhysicsWorld::Of(world);

    struct Down {
        float z;
        int box;  // -1: none
    };
    for (const Down& d : std::vector<Down>{{0, 0}, {-30, 5}, {17, 2}, {64, 2}, {90, 4}, {10, -1}, {-10, -1}, {70, -1}}) {
        SCOPED_TRACE(d.z);
        const auto hit = physics.Raycast({0, 5, d.z}, {0, -1, 0}, 10);
        ASSERT_EQ(hit.has_value(), d.box >= 0);
        if (hit) {
            EXPECT_EQ(&hit->collider->sceneObject(), objects[static_cast<std::size_t>(d.box)]);
        }
    }
    auto along = physics.RaycastAll({0, 0, -40}, {0, 0, 1}, 140);
    std::vector<SceneObject*> met;
    for (const RaycastHit& h : along) met.push_back(&h.collider->sceneObject());
    EXPECT_EQ(met, (std::vector<SceneObject*>{objects[5], objects[0], objects[2], objects[1], objects[3], objects[4]}));

    world.Destroy(*objects[0]);
    world.StepFrame(0.001f);  // gone at the frame's end; the rest have still not been stepped
    EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, -1, 0}, 10));
    const auto after = physics.Raycast({0, 5, 90}, {0, -1, 0}, 10);
    ASSERT_TRUE(after);
    EXPECT_EQ(&after->collider->sceneObject(), objects[4]);
}

}  // namespace
