/*
 * Runs Recast's pipeline once over the whole geometry and packs the result into a single Detour
 * tile. Triangles become voxels, the voxels are filtered down to where an agent can stand, and
 * what remains is split into regions, traced into contours and cut into polygons with a detail
 * mesh for heights. Each stage reads what an earlier one built, so their order is fixed. A stage
 * that fails ends the bake with an exception.
 */
#include "engine/nav/NavMeshBaker.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>

namespace engine {

namespace {

// Recast objects must go back through Recast's own free functions, so each unique_ptr below
// carries the matching one. That also releases them when Check throws halfway.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Callers pass `pointer && rcBuild...`, so a failed allocation and a failed stage both end here
// under the same step name.
void Check(bool ok, const char* step) {
    if (!ok) throw NavMeshBakeError(std::string("navigation bake failed at ") + step);
}

}  // namespace

NavMeshData NavMeshBaker::Bake(const NavMeshGeometry& geometry, const NavMeshBakeSettings& s) {
    if (geometry.empty()) throw NavMeshBakeError("navigation bake: no walkable geometry");
    const int nv = static_cast<int>(geometry.vertices.size());
    const int nt = static_cast<int>(geometry.indices.size() / 3);
    // Recast reads vertices through these indices unchecked. With 4 vertices, both 4 and -1 are
    // refused here.
    for (int i : geometry.indices)
        if (i < 0 || i >= nv) throw NavMeshBakeError("navigation bake: triangle index out of range");
    std::vector<float> verts;
    verts.reserve(static_cast<std::size_t>(nv) * 3);
    for (const Vec3& v : geometry.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    const int* tris = geometry.indices.data();

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast wants whole cells. Height and radius round up and climb rounds down, so rounding
    // never favours the agent: by default a climb of 0.45 over cells of 0.1 is 4.5, kept as 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Region sizes are sides of a square in cells, areas are cell counts: 8 becomes 64.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Given in cells, wanted in world units: 6 cells of 0.2 sample every 1.2. Zero turns height
    // sampling off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    Check(solid && rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch), "heightfield");
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
    // Triangles that are too steep or face down keep area 0, yet they are still rasterised below,
    // so they block the way instead of vanishing.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris, nt, areas.data());
    Check(rcRasterizeTriangles(&ctx, verts.data(), nv, tris, areas.data(), nt, *solid, cfg.walkableClimb), "rasterise");
    // Must run before the ledge filter: it marks low spans walkable again and would otherwise undo
    // what that filter cleared.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    Check(chf && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf), "compact heightfield");
    solid.reset();
    // Pulls the walkable area in by the agent's radius, so its centre may go right up to the
    // mesh's edge. Regions must be built from the shrunken area.
    Check(rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf), "erode");
    Check(rcBuildDistanceField(&ctx, *chf), "distance field");
    Check(rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea), "regions");

    std::unique_ptr<rcContourSet, ContourFree> cset(rcAllocContourSet());
    Check(cset && rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset), "contours");
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    Check(pmesh && rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh), "polygon mesh");
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    Check(dmesh && rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh),
          "detail mesh");
    // The stages succeed on an empty result too, for example when every triangle is too steep.
    if (pmesh->npolys == 0) throw NavMeshBakeError("navigation bake: the geometry has no walkable surface");

    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        // A query filter skips polygons that have no flag set, so every polygon needs one.
        pmesh->flags[i] = 1;  // walkable
    }

    // The mesh vertices are still in cells, which `cs`, `ch` and `bmin` turn into positions; the
    // agent's sizes go in as world units, not as the rounded cell counts.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    Check(dtCreateNavMeshData(&params, &data, &size), "Detour tile");
    // Detour allocated the tile, so the bytes are copied out and the original is given back with
    // dtFree.
    std::vector<unsigned char> tile(data, data + size);
    dtFree(data);
    return NavMeshData(std::move(tile), {pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]},
                       {pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]});
}

}  // namespace engine
