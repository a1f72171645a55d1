// 200 spheres dropped on a box floor, with 1,000 ray casts after every 0.02 s step, for 500
// steps: once through the engine (scene objects with colliders and bodies, the world's frame,
// PhysicsWorld ray casts) and once written directly on Bullet. The Bullet run also reads every
// body's pose back after each step, as a game drawing them would. BM_SphereDropRatio runs both
// in turn and reports engine time over Bullet time; the two alone are there for profiling.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSpheres = 200;
constexpr int kRaysPerStep = 1000;
constexpr int kSteps = 500;
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.5f;
constexpr float kRayLength = 20.0f;

struct Ray {
    Vec3 from, to;
};

// Where the spheres start (a loose 20 x 10 grid at random heights) and the rays: from above
// the pile, mostly downwards, some grazing.
struct Layout {
    std::vector<Vec3> spheres;
    std::vector<Ray> rays;
    Layout() {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> height(1.0f, 6.0f), jitter(-0.2f, 0.2f);
        for (int i = 0; i < kSpheres; ++i)
            spheres.emplace_back((i % 20 - 9.5f) * 1.3f + jitter(rng), height(rng), (i / 20 - 4.5f) * 1.3f + jitter(rng));
        std::uniform_real_distribution<float> x(-14, 14), y(2, 8), z(-8, 8), d(-0.6f, 0.6f);
        for (int i = 0; i < kRaysPerStep; ++i) {
            const Vec3 from(x(rng), y(rng), z(rng));
            const Vec3 dir = glm::normalize(Vec3(d(rng), -1, d(rng)));
            rays.push_back({from, from + dir * kRayLength});
        }
    }
    static const Layout& Get() {
        static const Layout l;
        return l;
    }
};

WorldOptions Options() {
    WorldOptions o;
    o.project = ProjectSettings::Load(std::filesystem::path(SPLATDASH_ASSETS_DIR) / "project.json");
    o.assetsRoot = SPLATDASH_ASSETS_DIR;
    return o;
}

// Where a run's time went: the steps and the ray casts.
struct Split {
    Clock::duration steps{}, rays{};
};

// The engine's run; returns the number of ray hits (so neither run can be optimised away).
long long RunEngine(Split& split) {
    const Layout& l = Layout::Get();
    World world(Options());
    SceneObject& floor = world.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = Vec3(40, 1, 40);
    for (const Vec3& p : l.spheres) {
        SceneObject& ball = world.CreateObject("Ball");
        ball.transform().SetPosition(p);
        ball.AddComponent<SphereCollider>().radius = kRadius;
        ball.AddComponent<Rigidbody>();
    }
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    long long hits = 0;
    for (int step = 0; step < kSteps; ++step) {
        const auto t0 = Clock::now();
        world.StepFrame(kStep);
        const auto t1 = Clock::now();
        for (const Ray& r : l.rays) hits += physics.Raycast(r.from, r.to - r.from, kRayLength) ? 1 : 0;
        split.steps += t1 - t0;
        split.rays += Clock::now() - t1;
    }
    return hits;
}

long long RunBullet(Split& split) {
    const Layout& l = Layout::Get();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    btBoxShape floorShape(btVector3(20, 0.5f, 20));
    floorShape.setMargin(0.04f);
    btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape));
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&floor);

    std::vector<std::unique_ptr<btSphereShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (const Vec3& p : l.spheres) {
        shapes.push_back(std::make_unique<btSphereShape>(kRadius));
        btVector3 inertia;
        shapes.back()->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        info.m_angularDamping = 0.05f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    std::vector<btTransform> poses(bodies.size());
    long long hits = 0;
    for (int step = 0; step < kSteps; ++step) {
        const auto t0 = Clock::now();
        world.stepSimulation(kStep, 0, kStep);
        for (std::size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
        benchmark::DoNotOptimize(poses.data());
        const auto t1 = Clock::now();
        split.steps += t1 - t0;
        for (const Ray& r : l.rays) {
            const btVector3 from(r.from.x, r.from.y, r.from.z), to(r.to.x, r.to.y, r.to.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            hits += cb.hasHit() ? 1 : 0;
        }
        split.rays += Clock::now() - t1;
    }
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(&floor);
    return hits;
}

void BM_SphereDropEngine(benchmark::State& state) {
    Split split;
    for (auto _ : state) benchmark::DoNotOptimize(RunEngine(split));
}
BENCHMARK(BM_SphereDropEngine)->Unit(benchmark::kMillisecond);

void BM_SphereDropBullet(benchmark::State& state) {
    Split split;
    for (auto _ : state) benchmark::DoNotOptimize(RunBullet(split));
}
BENCHMARK(BM_SphereDropBullet)->Unit(benchmark::kMillisecond);

// Both in turn, each iteration, so that the two see the same machine load.
void BM_SphereDropRatio(benchmark::State& state) {
    double engineSeconds = 0, bulletSeconds = 0;
    long long engineHits = 0, bulletHits = 0;
    Split engine, bullet;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engineHits = RunEngine(engine);
        auto t1 = Clock::now();
        bulletHits = RunBullet(bullet);
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / n * 1e3;
    state.counters["bullet_ms"] = bulletSeconds / n * 1e3;
    state.counters["ratio"] = bulletSeconds > 0 ? engineSeconds / bulletSeconds : 0;
    const auto ms = [n](Clock::duration d) { return std::chrono::duration<double>(d).count() / n * 1e3; };
    state.counters["engine_step_ms"] = ms(engine.steps);
    state.counters["engine_ray_ms"] = ms(engine.rays);
    state.counters["bullet_step_ms"] = ms(bullet.steps);
    state.counters["bullet_ray_ms"] = ms(bullet.rays);
    state.counters["engine_hits"] = static_cast<double>(engineHits);
    state.counters["bullet_hits"] = static_cast<double>(bulletHits);
}
BENCHMARK(BM_SphereDropRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
