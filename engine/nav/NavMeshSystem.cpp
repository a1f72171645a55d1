/*
 * Keeps a list of baked meshes, each with its own Detour mesh and query, and answers
 * nearest-point, path and sliding queries over them. A path begins with a Location, the closest
 * hit among the sets, and then stays in that Location's set: it does not cross into another.
 * Locations and handles name a set by id and are looked up again on use, so a stale one finds
 * nothing. Agents are held as plain pointers, so each must be taken off the list before it dies;
 * LoseMesh tells them before sets go.
 */
#include "engine/nav/NavMeshSystem.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

namespace {

constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// Bounds the search of findPath. When the nodes run out, Detour returns the best route so far,
// which Path reports as Partial.
constexpr int kMaxNodes = 4096;

// Detour finds the tile cells of a query box as ints, (int)floorf((corner - origin) / side),
// unchecked: with a tile's bounds within 1e6 m of the origin and its sides at least 1 m (as
// NavMeshData accepts them), a box within 1e6 m keeps them in range. Beyond it (or not finite)
// a query finds nothing.
constexpr float kQueryLimit = 1e6f;
bool Queryable(const Vec3& centre, float extent) {
    // The test is negated so that NaN fails it too. A centre at 999990 with an extent of 20
    // reaches 1000010 and is refused.
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(centre[k]) + extent <= kQueryLimit)) return false;
    return extent >= 0;
}

}  // namespace

// Named rather than anonymous: Impl holds these, and Impl has linkage.
namespace navmesh_detail {

// Detour's objects come from its own allocator, so they must go back through its free functions,
// not delete.
struct MeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

struct MeshSet {
    int id = 0;
    std::shared_ptr<const NavMeshData> data;
    std::unique_ptr<dtNavMesh, MeshFree> mesh;
    // Points at `mesh`, which stays in place on the heap when the vector moves its sets. Searches
    // write to the query's node pool even from const methods, so two threads must not query one
    // set at once.
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
};

}  // namespace navmesh_detail

using navmesh_detail::MeshSet;

struct NavMeshSystem::Impl {
    std::vector<MeshSet> sets;
    // Starts at 1 because 0 is the empty handle. Ids are not reused, so the handle of a removed
    // set cannot match a later one.
    int nextId = 1;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshAgent*> stepping;  // FixedStep's copy of `agents`
    std::uint64_t removals = 0;           // agents taken off the list so far
    // The default filter accepts polygons with at least one flag set; a polygon baked with flags 0
    // is invisible to the queries here.
    dtQueryFilter filter;

    // The pointer is good only until `sets` changes.
    const MeshSet* Find(int id) const {
        for (const MeshSet& s : sets)
            if (s.id == id) return &s;
        return nullptr;
    }

    // Detour searches a box, whose corners lie further away than `range`, so the distance is
    // checked again: with a range of 2, a hit at offset (1.5, 1.5, 0) is in the box but 2.12 away
    // and is dropped. `bestDistance` then shrinks with each hit, and on a tie the later set wins.
    std::optional<Location> Nearest(const Vec3& p, float range) const {
        std::optional<Location> best;
        if (!Queryable(p, range)) return best;
        float bestDistance = range;
        const float extents[3] = {range, range, range};
        for (const MeshSet& s : sets) {
            dtPolyRef ref = 0;
            float nearest[3];
            if (dtStatusFailed(s.query->findNearestPoly(&p.x, extents, &filter, &ref, nearest)) || !ref) continue;
            const Vec3 q(nearest[0], nearest[1], nearest[2]);
            const float d = glm::distance(p, q);
            if (d <= bestDistance) {
                bestDistance = d;
                best = Location{s.id, ref, q};
            }
        }
        return best;
    }

    // Snaps `end` to a polygon, finds the chain of polygons leading there, then pulls it tight
    // into corners. `startRef` and `start` must belong to `s`. Early returns leave `out` Invalid
    // with no corners.
    void Path(const MeshSet& s, dtPolyRef startRef, const Vec3& start, const Vec3& end, NavMeshPath& out) const {
        out.status = NavMeshPathStatus::Invalid;
        out.corners.clear();
        if (!Queryable(end, 20)) return;  // the wider of the two boxes below
        const float extents[3] = {2, 4, 2};
        dtPolyRef endRef = 0;
        float endPoint[3];
        if (dtStatusFailed(s.query->findNearestPoly(&end.x, extents, &filter, &endRef, endPoint)) || !endRef) {
            // The end is off the mesh: head for the reachable point nearest to it.
            const float wide[3] = {20, 20, 20};
            if (dtStatusFailed(s.query->findNearestPoly(&end.x, wide, &filter, &endRef, endPoint)) || !endRef) return;
        }
        dtPolyRef polys[kMaxPathPolys];
        int count = 0;
        const dtStatus st = s.query->findPath(startRef, endRef, &start.x, endPoint, &filter, polys, &count, kMaxPathPolys);
        if (dtStatusFailed(st) || count == 0) return;
        // Stays the fallback target if closestPointOnPoly fails below.
        float target[3] = {endPoint[0], endPoint[1], endPoint[2]};
        // An unreachable end, or a chain cut off at kMaxPathPolys, stops at another polygon; the
        // path then aims for the point of that last polygon closest to the end.
        const bool reached = polys[count - 1] == endRef;
        if (!reached) s.query->closestPointOnPoly(polys[count - 1], endPoint, target, nullptr);
        float corners[kMaxCorners * 3];
        int ncorners = 0;
        s.query->findStraightPath(&start.x, target, polys, count, corners, nullptr, nullptr, &ncorners, kMaxCorners);
        out.corners.reserve(static_cast<std::size_t>(ncorners));
        for (int i = 0; i < ncorners; ++i) out.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
        // Points above the floor (a trigger's centre, say) count as on it; points beside it do not.
        const Vec3 off = Vec3(endPoint[0], endPoint[1], endPoint[2]) - end;
        // Height is ignored: an end 1 m above the floor is still exact, while one 0.6 m beyond the
        // mesh's edge gives Partial even though its nearest polygon was reached.
        const bool exact = glm::length(Vec2(off.x, off.z)) < 0.5f;
        out.status = reached && exact && !dtStatusDetail(st, DT_PARTIAL_RESULT) ? NavMeshPathStatus::Complete
                                                                                : NavMeshPathStatus::Partial;
    }
};

NavMeshSystem::NavMeshSystem() : impl_(std::make_unique<Impl>()) {}

NavMeshSystem::~NavMeshSystem() {
    // Set ids start at 1, so 0 names no single set; it is passed when all of them go.
    for (NavMeshAgent* a : impl_->agents) a->LoseMesh(0);
}

NavMeshSystem& NavMeshSystem::Of(World& world) {
    if (auto* s = world.GetSystem<NavMeshSystem>()) return *s;
    return world.AddSystem<NavMeshSystem>();
}

NavMeshHandle NavMeshSystem::Add(std::shared_ptr<const NavMeshData> data) {
    if (!data || data->tile().empty()) {
        Log::Error("navigation: no data to add");
        return {};
    }
    MeshSet s;
    s.data = std::move(data);
    s.mesh.reset(dtAllocNavMesh());
    s.query.reset(dtAllocNavMeshQuery());
    // Detour keeps (and frees) its own copy of the tile.
    const int size = static_cast<int>(s.data->tile().size());
    // Must come from dtAlloc, since DT_TILE_FREE_DATA makes Detour release it with dtFree.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    if (!s.mesh || !s.query || !copy) {
        dtFree(copy);
        Log::Error("navigation: out of memory adding data");
        return {};
    }
    std::memcpy(copy, s.data->tile().data(), static_cast<std::size_t>(size));
    if (dtStatusFailed(s.mesh->init(copy, size, DT_TILE_FREE_DATA))) {
        // Detour takes over the copy only when init succeeds, so here it is still ours to free. In
        // the next failure the mesh already owns it, and frees it as `s` goes out of scope.
        dtFree(copy);
        Log::Error("navigation: Detour refused the data");
        return {};
    }
    if (dtStatusFailed(s.query->init(s.mesh.get(), kMaxNodes))) {
        Log::Error("navigation: could not make a query for the data");
        return {};
    }
    s.id = impl_->nextId++;
    impl_->sets.push_back(std::move(s));
    return NavMeshHandle{impl_->sets.back().id};
}

bool NavMeshSystem::Remove(NavMeshHandle handle) {
    auto it = std::find_if(impl_->sets.begin(), impl_->sets.end(), [&](const MeshSet& s) { return s.id == handle.id; });
    if (it == impl_->sets.end()) return false;
    // Agents are told while the set still exists. LoseMesh must not add or remove sets or agents,
    // as that would invalidate `it` or this loop.
    for (NavMeshAgent* a : impl_->agents) a->LoseMesh(handle.id);
    impl_->sets.erase(it);
    return true;
}

void NavMeshSystem::RemoveAll() {
    if (impl_->sets.empty()) return;
    for (NavMeshAgent* a : impl_->agents) a->LoseMesh(0);
    impl_->sets.clear();
}

bool NavMeshSystem::Contains(NavMeshHandle handle) const { return impl_->Find(handle.id) != nullptr; }
int NavMeshSystem::dataCount() const { return static_cast<int>(impl_->sets.size()); }

std::optional<Vec3> NavMeshSystem::SamplePosition(const Vec3& point, float maxDistance) const {
    if (auto l = impl_->Nearest(point, maxDistance)) return l->point;
    return std::nullopt;
}

NavMeshPath NavMeshSystem::CalculatePath(const Vec3& from, const Vec3& to) const {
    NavMeshPath out;
    CalculatePath(from, to, out);
    return out;
}

void NavMeshSystem::CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& out) const {
    // The start must lie within 2 m of a mesh, whereas Path looks up to 20 m along each axis for
    // the end.
    const auto start = impl_->Nearest(from, 2.0f);
    if (!start) {
        out.status = NavMeshPathStatus::Invalid;
        out.corners.clear();
        return;
    }
    PathFrom(*start, to, out);
}

// The set owns the query: the pointer dies when the set is removed.
const dtNavMeshQuery* NavMeshSystem::QueryOf(NavMeshHandle handle) const {
    const MeshSet* s = impl_->Find(handle.id);
    return s ? s->query.get() : nullptr;
}

std::optional<NavMeshSystem::Location> NavMeshSystem::Locate(const Vec3& point, float maxDistance) const {
    return impl_->Nearest(point, maxDistance);
}

std::optional<NavMeshSystem::Location> NavMeshSystem::MoveAlongSurface(const Location& at, const Vec3& target) const {
    const MeshSet* s = impl_->Find(at.meshId);
    // A Location may be older than the current sets, so both its set and its polygon are checked
    // before Detour uses them.
    if (!s || !s->mesh->isValidPolyRef(static_cast<dtPolyRef>(at.polygon))) return std::nullopt;
    float result[3];
    dtPolyRef visited[16];
    int nvisited = 0;
    if (dtStatusFailed(s->query->moveAlongSurface(static_cast<dtPolyRef>(at.polygon), &at.point.x, &target.x,
                                                  &impl_->filter, result, visited, &nvisited, 16)) || nvisited == 0)
        return std::nullopt;
    // The last polygon visited is the one the slide ended on, and becomes the start of the next
    // move.
    Location out{at.meshId, visited[nvisited - 1], {result[0], result[1], result[2]}};
    float h = 0;
    // The slide does not follow the surface's height, so y is read from the detail triangles; if
    // that fails, the slide's own y stays.
    if (dtStatusSucceed(s->query->getPolyHeight(visited[nvisited - 1], result, &h))) out.point.y = h;
    return out;
}

NavMeshPath NavMeshSystem::PathFrom(const Location& at, const Vec3& to) const {
    NavMeshPath out;
    PathFrom(at, to, out);
    return out;
}

void NavMeshSystem::PathFrom(const Location& at, const Vec3& to, NavMeshPath& out) const {
    const MeshSet* s = impl_->Find(at.meshId);
    if (!s) {
        out.status = NavMeshPathStatus::Invalid;
        out.corners.clear();
        return;
    }
    impl_->Path(*s, static_cast<dtPolyRef>(at.polygon), at.point, to, out);
}

void NavMeshSystem::FixedStep(float dt) {
    // An agent may disable another: step a copy, checked against the list (the copy's storage
    // is kept, so stepping allocates nothing).
    std::vector<NavMeshAgent*> agents = std::move(impl_->stepping);
    agents.assign(impl_->agents.begin(), impl_->agents.end());
    // Only a removal takes an agent off the list: until one happens, every agent copied is on it.
    const std::uint64_t removals = impl_->removals;
    // If one agent disables another, `removals` moves on, say from 3 to 4, and each later agent is
    // looked up first. A removed agent's pointer is only compared, not followed. Agents added
    // meanwhile wait for the next step.
    for (NavMeshAgent* a : agents)
        if (impl_->removals == removals || std::find(impl_->agents.begin(), impl_->agents.end(), a) != impl_->agents.end())
            a->Step(dt);
    impl_->stepping = std::move(agents);
}

void NavMeshSystem::AddAgent(NavMeshAgent& agent) {
    // Adding an agent twice has no effect, so none is stepped twice in one step.
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &agent) == impl_->agents.end())
        impl_->agents.push_back(&agent);
}

void NavMeshSystem::RemoveAgent(NavMeshAgent& agent) {
    if (std::erase(impl_->agents, &agent) > 0) ++impl_->removals;
}

}  // namespace engine
