#pragma once
#include <stdexcept>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

// What the baked mesh allows an agent: its size, the steps it climbs, the slopes it walks, and
// the voxel size of the bake. The same input always gives the same bytes.
struct NavMeshBakeSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    float agentMaxClimb = 0.45f;
    float agentMaxSlope = 45.0f;  // degrees
    float regionMinSize = 8;
    float regionMergeSize = 20;
    float edgeMaxLength = 12;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6;
    float detailSampleMaxError = 1;
};

class NavMeshBakeError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds navigation data from walkable geometry with Recast (one tile). Throws
// NavMeshBakeError when the geometry is empty or yields no walkable surface.
class NavMeshBaker {
public:
    static NavMeshData Bake(const NavMeshGeometry& geometry, const NavMeshBakeSettings& settings = {});
};

}  // namespace engine
