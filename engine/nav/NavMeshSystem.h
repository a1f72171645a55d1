#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/scene/World.h"

class dtNavMeshQuery;

namespace engine {

class NavMeshAgent;

// The navigation meshes added to a world, path queries over them, and the agents that walk
// them (moved once per fixed step). Found through Of(), which creates it on demand.
class NavMeshSystem : public WorldSystem {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    static NavMeshSystem& Of(World& world);

    // Adds a data set; an empty handle (and an error in the log) when Detour refuses it.
    NavMeshHandle Add(std::shared_ptr<const NavMeshData> data);
    bool Remove(NavMeshHandle handle);  // false when it was not (or no longer) added
    void RemoveAll();
    bool Contains(NavMeshHandle handle) const;
    int dataCount() const;

    // The nearest point of any mesh within `maxDistance` (none when there is none).
    std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance) const;
    // The path from `from` to `to` on the mesh under `from`.
    NavMeshPath CalculatePath(const Vec3& from, const Vec3& to) const;
    // The same into `out`, whose storage is kept (a query each frame allocates nothing).
    void CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& out) const;

    // The Detour query of a data set (benchmarks and tools compare against it).
    const dtNavMeshQuery* QueryOf(NavMeshHandle handle) const;

    void FixedStep(float dt) override;

    // ---- for agents
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    // A point of the mesh: which data set, which polygon, where.
    struct Location {
        int meshId = 0;
        std::uint64_t polygon = 0;
        Vec3 point{0};
    };
    std::optional<Location> Locate(const Vec3& point, float maxDistance) const;
    // Slides from `at` towards `target` along the surface; none when the mesh is gone.
    std::optional<Location> MoveAlongSurface(const Location& at, const Vec3& target) const;
    NavMeshPath PathFrom(const Location& at, const Vec3& to) const;
    void PathFrom(const Location& at, const Vec3& to, NavMeshPath& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
