// How many heap allocations one physics step makes once play has settled: the sphere pile of
// SphereDropBench after it came to rest (with its ray casts counted apart), and a stage 5
// match with the player bot as MatchBench plays it. Every operator new of this program and
// every allocation Bullet makes through its own allocator are counted; only those made inside
// the physics world's fixed step (contact reports and the handlers they call included) or
// inside a ray cast are charged. Not a timing: the counters are the result.
#include <benchmark/benchmark.h>


#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "app/MatchLog.h"
#include "app/bot/PlayerBot.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/storage/SaveData.h"

namespace {

std::atomic<long long> gNews{0};
std::atomic<long long> gBulletAllocs{0};

void NoteSite();

void* CountedBulletAlloc(std::size_t size) {
    gBulletAllocs.fetch_add(1, std::memory_order_relaxed);
    NoteSite();
    return std::malloc(size);
}

// The engine keeps Bullet's freed blocks for reuse; what it takes anew from the heap is counted.
const bool gBulletHooked = [] {
    engine::SetBulletBlockSource(CountedBulletAlloc);
    return true;
}();

// With SPLAT_ALLOCATION_SITES set, BM_AllocationsPerFrame counts the allocations it counts by
// call stack (in a fixed table: nothing allocated while noting) and prints the commonest stacks.
constexpr std::size_t kSites = 8192, kSiteDepth = 14;
struct Site {
    std::array<void*, kSiteDepth> frames{};
    int depth = 0;
    long long count = 0;
};
std::array<Site, kSites> gSites;
bool gNoteSites = false;
bool gFirstOnly = false;  // SPLAT_ALLOCATION_SITES=first: only each frame's first allocation
thread_local bool gInNote = false;

void NoteSite() {
    if (!gNoteSites || gInNote) return;
    gInNote = true;
    Site noted;
    noted.depth = backtrace(noted.frames.data(), static_cast<int>(kSiteDepth));
    std::size_t hash = 1469598103934665603ull;
    for (int i = 0; i < noted.depth; ++i) hash = (hash ^ reinterpret_cast<std::size_t>(noted.frames[i])) * 1099511628211ull;
    for (std::size_t probe = 0; probe < kSites; ++probe) {
        Site& site = gSites[(hash + probe) % kSites];
        if (site.count == 0) {
            site = noted;
            site.count = 1;
            break;
        }
        if (site.depth == noted.depth && site.frames == noted.frames) {
            ++site.count;
            break;
        }
    }
    gInNote = false;
    if (gFirstOnly) gNoteSites = false;
}

void* Allocate(std::size_t size) {
    gNews.fetch_add(1, std::memory_order_relaxed);
    NoteSite();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    gNews.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace engine;

long long AllAllocations() { return gNews.load(std::memory_order_relaxed) + gBulletAllocs.load(std::memory_order_relaxed); }

// Put around the physics world among the systems (they step in the order they were made):
// counts what happens between the opening and the closing one.
class AllocationMeter final : public WorldSystem {
public:
    explicit AllocationMeter(World* world = nullptr, AllocationMeter* opening = nullptr) : world_(world), opening_(opening) {}
    void FixedStep(float) override {
        if (!opening_) {
            // Objects made since the last step get their Bullet side first: making things is
            // not what is counted here.
            if (auto* physics = world_->GetSystem<PhysicsWorld>()) physics->Flush();
            startNews_ = gNews.load(std::memory_order_relaxed);
            startBullet_ = gBulletAllocs.load(std::memory_order_relaxed);
            return;
        }
        if (!opening_->counting) return;
        opening_->news += gNews.load(std::memory_order_relaxed) - opening_->startNews_;
        opening_->bulletAllocs += gBulletAllocs.load(std::memory_order_relaxed) - opening_->startBullet_;
        ++opening_->steps;
    }
    bool counting = false;
    long long news = 0, bulletAllocs = 0, steps = 0;

private:
    World* world_;
    AllocationMeter* opening_;
    long long startNews_ = 0, startBullet_ = 0;
};

WorldOptions Options(std::uint32_t seed = 1) {
    WorldOptions o;
    o.project = ProjectSettings::Load(std::filesystem::path(SPLATDASH_ASSETS_DIR) / "project.json");
    o.assetsRoot = SPLATDASH_ASSETS_DIR;
    o.seed = seed;
    return o;
}

void Report(benchmark::State& state, const AllocationMeter& m) {
    const double steps = m.steps > 0 ? static_cast<double>(m.steps) : 1;
    state.counters["steps"] = static_cast<double>(m.steps);
    state.counters["news_per_step"] = static_cast<double>(m.news) / steps;
    state.counters["bullet_allocs_per_step"] = static_cast<double>(m.bulletAllocs) / steps;
}

// The sphere pile: 200 balls on a floor, counted from the fifth second (all at rest) to the
// tenth, with 1,000 ray casts after every step.
void BM_AllocationsSpherePile(benchmark::State& state) {
    for (auto _ : state) {
        World world(Options());
        AllocationMeter& open = world.AddSystem<AllocationMeter>(&world);
        PhysicsWorld& physics = PhysicsWorld::Of(world);
        AllocationMeter& close = world.AddSystem<AllocationMeter>(&world, &open);
        (void)close;
        SceneObject& floor = world.CreateObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = Vec3(40, 1, 40);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> height(1.0f, 6.0f), u(-1, 1);
        for (int i = 0; i < 200; ++i) {
            SceneObject& ball = world.CreateObject("Ball");
            ball.transform().SetPosition({(i % 20 - 9.5f) * 1.3f, height(rng), (i / 20 - 4.5f) * 1.3f});
            ball.AddComponent<SphereCollider>().radius = 0.5f;
            ball.AddComponent<Rigidbody>();
        }
        long long rayAllocs = 0, rays = 0, hits = 0;
        for (int step = 0; step < 500; ++step) {
            open.counting = step >= 250;
            world.StepFrame(0.02f);
            const long long before = AllAllocations();
            for (int r = 0; r < 1000; ++r) {
                const Vec3 from(u(rng) * 14, 6, u(rng) * 8);
                hits += physics.Raycast(from, Vec3(u(rng) * 0.5f, -1, u(rng) * 0.5f), 20) ? 1 : 0;
            }
            if (open.counting) {
                rayAllocs += AllAllocations() - before;
                rays += 1000;
            }
        }
        Report(state, open);
        state.counters["allocs_per_ray"] = rays ? static_cast<double>(rayAllocs) / static_cast<double>(rays) : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_AllocationsSpherePile)->Unit(benchmark::kMillisecond)->Iterations(1);

// Prints the noted stacks, commonest first, through addr2line.
void PrintSites() {
    std::vector<const Site*> sorted;
    long long total = 0;
    for (const Site& site : gSites)
        if (site.count > 0) {
            sorted.push_back(&site);
            total += site.count;
        }
    std::sort(sorted.begin(), sorted.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
    std::printf("%lld allocations noted, %zu stacks\n", total, sorted.size());
    for (std::size_t k = 0; k < sorted.size() && k < 40; ++k) {
        std::printf("== %lld allocations\n", sorted[k]->count);
        for (int f = 2; f < sorted[k]->depth; ++f) {
            void* frame = sorted[k]->frames[static_cast<std::size_t>(f)];
            Dl_info info{};
            if (!dladdr(frame, &info)) continue;
            char command[512];
            std::snprintf(command, sizeof command, "addr2line -f -C -p -e %s %p", info.dli_fname,
                          reinterpret_cast<void*>(static_cast<char*>(frame) - static_cast<char*>(info.dli_fbase) - 1));
            if (FILE* pipe = popen(command, "r")) {
                char line[1024];
                while (std::fgets(line, sizeof line, pipe)) std::printf("   %s", line);
                pclose(pipe);
            }
        }
    }
}

// A stage 5 match, counted after its first five seconds until the attempt ends.
void BM_AllocationsMatch(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "splat-allocation-bench";
    KeyValueStore::Default().SetFolder(folder);
    Log::SetConsoleMuted(true);
    std::uint32_t seed = 1;
    AllocationMeter total;  // over every attempt
    for (auto _ : state) {
        templates::SaveData save;
        save.stageGroupId = 5;
        save.Save();
        std::optional<World> world(std::in_place, Options(seed));
        InputState::Of(*world).SetSource(std::make_unique<bot::PlayerBot>(*world, seed));
        ++seed;
        AllocationMeter& open = world->AddSystem<AllocationMeter>(&*world);
        PhysicsWorld::Of(*world);
        world->AddSystem<AllocationMeter>(&*world, &open);
        NavMeshSystem::Of(*world);
        world->LoadScene("InGame");
        app::MatchLog log(*world);
        const float frameTime = world->project().headlessFrameTime;
        const auto warmUp = static_cast<long long>(5 / frameTime);
        const auto maxFrames = static_cast<long long>((bot::PlayerBot::kGiveUpSeconds + 60) / frameTime);
        for (long long frame = 0; log.attempts().empty() && frame < maxFrames; ++frame) {
            open.counting = frame >= warmUp;
            world->StepFrame(frameTime);
            log.AfterFrame();
        }
        total.news += open.news;
        total.bulletAllocs += open.bulletAllocs;
        total.steps += open.steps;
        world.reset();
    }
    Report(state, total);
    Log::SetConsoleMuted(false);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_AllocationsMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every allocation of a whole frame of a steady stage 5 match (from its fifth second until the
// attempt ends; the systems, the game and the bot alike), per frame, with how many frames made
// any and the most one frame made.
void BM_AllocationsPerFrame(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "splat-frame-allocation-bench";
    KeyValueStore::Default().SetFolder(folder);
    Log::SetConsoleMuted(true);
    std::uint32_t seed = 1;
    long long allocations = 0, frames = 0, allocatingFrames = 0, most = 0;
    const char* sites = std::getenv("SPLAT_ALLOCATION_SITES");
    const bool noteSites = sites != nullptr;
    gFirstOnly = sites && std::string_view(sites) == "first";
    for (auto _ : state) {
        templates::SaveData save;
        save.stageGroupId = 5;
        save.Save();
        std::optional<World> world(std::in_place, Options(seed));
        InputState::Of(*world).SetSource(std::make_unique<bot::PlayerBot>(*world, seed));
        ++seed;
        PhysicsWorld::Of(*world);
        NavMeshSystem::Of(*world);
        world->LoadScene("InGame");
        app::MatchLog log(*world);
        const float frameTime = world->project().headlessFrameTime;
        const auto warmUp = static_cast<long long>(5 / frameTime);
        const auto maxFrames = static_cast<long long>((bot::PlayerBot::kGiveUpSeconds + 60) / frameTime);
        for (long long frame = 0; log.attempts().empty() && frame < maxFrames; ++frame) {
            const long long before = AllAllocations();
            gNoteSites = noteSites && frame >= warmUp;
            world->StepFrame(frameTime);
            gNoteSites = false;
            const long long made = AllAllocations() - before;
            log.AfterFrame();
            if (frame < warmUp || !log.attempts().empty()) continue;  // the attempt's end is not steady play
            allocations += made;
            ++frames;
            allocatingFrames += made > 0 ? 1 : 0;
            most = std::max(most, made);
        }
        world.reset();
    }
    const double n = frames > 0 ? static_cast<double>(frames) : 1;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["allocating_frame_share"] = static_cast<double>(allocatingFrames) / n;
    state.counters["most_in_a_frame"] = static_cast<double>(most);
    if (noteSites) PrintSites();
    Log::SetConsoleMuted(false);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
