// Path queries between random points of a real stage: through the engine's NavMeshSystem
// against Detour's own queries (nearest polygons, path, straight path) on the same mesh.
#include <benchmark/benchmark.h>

#include <DetourNavMeshQuery.h>

#include <random>
#include <vector>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kQueries = 1000;

// Built once, on the first Get, and shared by both benchmarks, so the two answer the same 1,000
// pairs on one mesh. Get is called before the timed loop, which keeps loading and sampling out of
// the figures.
struct PathFixture {
    World world;
    NavMeshHandle handle;
    std::vector<std::pair<Vec3, Vec3>> pairs;

    PathFixture() : world([] {
        WorldOptions o;
        o.project = ProjectSettings::Load(std::filesystem::path(SPLATDASH_ASSETS_DIR) / "project.json");
        o.assetsRoot = SPLATDASH_ASSETS_DIR;
        return o;
    }()) {
        NavMeshSystem& nav = NavMeshSystem::Of(world);
        handle = nav.Add(world.resources().Load<NavMeshData>("NavMeshData/stage5"));
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> x(-6, 6), z(-2, 170);
        std::vector<Vec3> points;
        // A random point counts only if SamplePosition returns a place for it, so the loop ends
        // only once 2,000 have been found: the ranges above must overlap the mesh.
        while (points.size() < 2 * kQueries)
            if (auto p = nav.SamplePosition({x(rng), 0.5f, z(rng)}, 1.0f)) points.push_back(*p);
        // Neighbours are paired: points 0 and 1 make the first query, 1998 and 1999 the last.
        for (int i = 0; i < kQueries; ++i) pairs.emplace_back(points[2 * i], points[2 * i + 1]);
    }
    static PathFixture& Get() {
        static PathFixture f;
        return f;
    }
};

void BM_PathEngine(benchmark::State& state) {
    PathFixture& f = PathFixture::Get();
    NavMeshSystem& nav = NavMeshSystem::Of(f.world);
    for (auto _ : state) {
        std::size_t corners = 0;
        for (const auto& [a, b] : f.pairs) corners += nav.CalculatePath(a, b).corners.size();
        benchmark::DoNotOptimize(corners);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_PathEngine)->Unit(benchmark::kMillisecond);

void BM_PathDetour(benchmark::State& state) {
    PathFixture& f = PathFixture::Get();
    const dtNavMeshQuery* q = NavMeshSystem::Of(f.world).QueryOf(f.handle);
    dtQueryFilter filter;
    // Search distances to each side of a point: the end's box reaches 4 up and down, the start's
    // only 2.
    const float startExtents[3] = {2, 2, 2}, endExtents[3] = {2, 4, 2};
    // The limits passed below must match these sizes: 512 polygons, and 256 corners of three
    // floats each.
    dtPolyRef polys[512];
    float straight[256 * 3];
    for (auto _ : state) {
        std::size_t corners = 0;
        for (const auto& [a, b] : f.pairs) {
            // A ref stays 0 when no polygon lies in its box; findPath then rejects it, n stays 0
            // and the pair adds no corners.
            dtPolyRef sa = 0, sb = 0;
            float pa[3], pb[3];
            q->findNearestPoly(&a.x, startExtents, &filter, &sa, pa);
            q->findNearestPoly(&b.x, endExtents, &filter, &sb, pb);
            int n = 0, ns = 0;
            q->findPath(sa, sb, pa, pb, &filter, polys, &n, 512);
            if (n > 0) q->findStraightPath(pa, pb, polys, n, straight, nullptr, nullptr, &ns, 256);
            corners += static_cast<std::size_t>(ns);
        }
        benchmark::DoNotOptimize(corners);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_PathDetour)->Unit(benchmark::kMillisecond);

}  // namespace
