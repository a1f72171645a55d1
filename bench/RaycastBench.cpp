// 10,000 ray casts across a real stage: through the engine's PhysicsWorld against Bullet's own
// ray test on the same Bullet world with the same rays.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <random>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kRays = 10000;

struct Ray {
    Vec3 from, to;
};

struct RayFixture {
    World world;
    std::vector<Ray> rays;

    RayFixture() : world([] {
        WorldOptions o;
        o.project = ProjectSettings::Load(std::filesystem::path(SPLATDASH_ASSETS_DIR) / "project.json");
        o.assetsRoot = SPLATDASH_ASSETS_DIR;
        return o;
    }()) {
        world.Instantiate(world.resources().Load<Prefab>("stages/Stage5")->root());
        // No frame is stepped in this benchmark, so the newly instantiated stage is synced by hand
        // before any ray is cast.
        PhysicsWorld::Of(world).SyncTransforms();
        // Rays from above and beside the course, in every direction, 30 units long.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-8, 8), y(0.2f, 6), z(-2, 170), d(-1, 1);
        for (int i = 0; i < kRays; ++i) {
            const Vec3 from(x(rng), y(rng), z(rng));
            // The shift puts the vertical part between -1.3 and 0.7, so more rays point down than
            // up.
            Vec3 dir(d(rng), d(rng) - 0.3f, d(rng));
            // Normalizing a vector of almost no length would divide by about zero, so such a draw
            // becomes a ray straight down.
            if (glm::length(dir) < 1e-3f) dir = Vec3(0, -1, 0);
            rays.push_back({from, from + glm::normalize(dir) * 30.0f});
        }
    }
    static RayFixture& Get() {
        // Made on the first call, by whichever benchmark runs first, and before its timed loop, so
        // loading the stage is not measured.
        static RayFixture f;
        return f;
    }
};

void BM_RaycastEngine(benchmark::State& state) {
    RayFixture& f = RayFixture::Get();
    PhysicsWorld& physics = PhysicsWorld::Of(f.world);
    for (auto _ : state) {
        int hits = 0;
        for (const Ray& r : f.rays) {
            // The direction passed is the whole 30-unit span, not a unit vector; the limit repeats
            // the length the fixture gave each ray, so the two must change together.
            const auto hit = physics.Raycast(r.from, r.to - r.from, 30.0f);
            hits += hit ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RaycastEngine)->Unit(benchmark::kMillisecond);

void BM_RaycastBullet(benchmark::State& state) {
    RayFixture& f = RayFixture::Get();
    btDiscreteDynamicsWorld& bullet = PhysicsWorld::Of(f.world).bulletWorld();
    for (auto _ : state) {
        int hits = 0;
        for (const Ray& r : f.rays) {
            const btVector3 from(r.from.x, r.from.y, r.from.z), to(r.to.x, r.to.y, r.to.z);
            // The callback keeps the closest hit found so far, so each ray needs a new one: a
            // reused one would still hold the last ray's hit and cut the next search short.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            bullet.rayTest(from, to, cb);
            hits += cb.hasHit() ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RaycastBullet)->Unit(benchmark::kMillisecond);

}  // namespace
