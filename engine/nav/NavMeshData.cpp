#include "engine/nav/NavMeshData.h"

#include <DetourNavMesh.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <tuple>

#include "engine/scene/ProjectSettings.h"
#include "engine/scene/Resources.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'S', 'N', 'A', 'V'};
constexpr std::size_t kHeaderSize = 4 + 4 + 8 + 8 + 24;  // magic, version, size, checksum, bounds

std::uint64_t Fnv1a(const unsigned char* p, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

template <class T>
T Get(const std::vector<unsigned char>& in, std::size_t& at) {
    T v;
    std::memcpy(&v, in.data() + at, sizeof(T));
    at += sizeof(T);
    return v;
}

// The parts of a Detour tile, each a count of items of one size, in the order and with the
// 4-byte alignment in which dtNavMesh::addTile lays them out after the header. Detour takes
// the counts on trust, so a count larger than the data sends it reading and writing past it.
struct TilePart {
    const char* name;
    int dtMeshHeader::*count;
    std::size_t itemSize;
};
constexpr TilePart kTileParts[] = {
    {"vertCount", &dtMeshHeader::vertCount, sizeof(float) * 3},
    {"polyCount", &dtMeshHeader::polyCount, sizeof(dtPoly)},
    {"maxLinkCount", &dtMeshHeader::maxLinkCount, sizeof(dtLink)},
    {"detailMeshCount", &dtMeshHeader::detailMeshCount, sizeof(dtPolyDetail)},
    {"detailVertCount", &dtMeshHeader::detailVertCount, sizeof(float) * 3},
    {"detailTriCount", &dtMeshHeader::detailTriCount, 4},
    {"bvNodeCount", &dtMeshHeader::bvNodeCount, sizeof(dtBVNode)},
    {"offMeshConCount", &dtMeshHeader::offMeshConCount, sizeof(dtOffMeshConnection)},
};

std::uint64_t Align4(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }

// Why the header's counts do not describe a tile of `size` bytes, or "" when they do.
std::string CountFault(const dtMeshHeader& h, std::size_t size) {
    std::uint64_t need = Align4(sizeof(dtMeshHeader));
    for (const TilePart& part : kTileParts) {
        const int count = h.*part.count;
        if (count < 0) return std::string(part.name) + " is negative (" + std::to_string(count) + ")";
        need += Align4(static_cast<std::uint64_t>(count) * part.itemSize);
    }
    if (need != size) {
        std::ostringstream s;
        s << "the tile's counts need " << need << " bytes but it has " << size << " (";
        for (const TilePart& part : kTileParts)
            s << (&part == kTileParts ? "" : ", ") << part.name << " " << h.*part.count;
        s << ")";
        return s.str();
    }
    // Detour threads its free links through the link array, and a tile has polygons.
    if (h.polyCount == 0) return "polyCount is 0";
    if (h.maxLinkCount == 0) return "maxLinkCount is 0";
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount || h.offMeshConCount > h.polyCount - h.offMeshBase)
        return "offMeshBase " + std::to_string(h.offMeshBase) + " with offMeshConCount " +
               std::to_string(h.offMeshConCount) + " does not fit polyCount " + std::to_string(h.polyCount);
    return "";
}

// Where each of kTileParts begins in a tile whose counts fit (CountFault).
std::array<std::size_t, std::size(kTileParts)> PartStarts(const dtMeshHeader& h) {
    std::array<std::size_t, std::size(kTileParts)> start{};
    std::size_t at = Align4(sizeof(dtMeshHeader));
    for (std::size_t i = 0; i < std::size(kTileParts); ++i) {
        start[i] = at;
        at += Align4(static_cast<std::size_t>(h.*kTileParts[i].count) * kTileParts[i].itemSize);
    }
    return start;
}

// "<part> <i>: ", the start of a fault in one item of a tile.
std::string Where(const char* part, int i) { return std::string(part) + " " + std::to_string(i) + ": "; }

template <class T>
T Item(const std::vector<unsigned char>& tile, std::size_t partStart, int index) {
    T v;
    std::memcpy(&v, tile.data() + partStart + static_cast<std::size_t>(index) * sizeof(T), sizeof(T));
    return v;
}

// Why an index inside a tile whose counts fit (CountFault) points outside its part, or "".
// Detour follows these indices unchecked while it links the tile and answers queries.
std::string IndexFault(const std::vector<unsigned char>& tile, const dtMeshHeader& h) {
    const auto start = PartStarts(h);
    const std::size_t polys = start[1], details = start[3], tris = start[5], nodes = start[6], cons = start[7];

    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = Item<dtPoly>(tile, polys, i);
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // Detour finds an off-mesh connection's data by its polygon's place after offMeshBase.
        if (offMesh != (i >= h.offMeshBase))
            return Where("polygon", i) + (offMesh ? "an off-mesh connection" : "a ground polygon") +
                   " in the wrong place (offMeshBase " + std::to_string(h.offMeshBase) + ")";
        if (offMesh ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON))
            return Where("polygon", i) + std::to_string(p.vertCount) + " vertices";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount)
                return Where("polygon", i) + "vertex " + std::to_string(p.verts[j]) + " of vertCount " +
                       std::to_string(h.vertCount);
            const unsigned short nei = p.neis[j];
            if (!offMesh && nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount)
                return Where("polygon", i) + "neighbour " + std::to_string(nei - 1) + " of polyCount " +
                       std::to_string(h.polyCount);
        }
        if (offMesh) continue;
        if (i >= h.detailMeshCount)
            return Where("polygon", i) + "no detail mesh (detailMeshCount " + std::to_string(h.detailMeshCount) + ")";
        const auto d = Item<dtPolyDetail>(tile, details, i);
        // Detour finds the closest point of a polygon over its detail triangles and reads
        // through a null pointer when there are none.
        if (d.triCount == 0) return Where("detail mesh", i) + "no triangles";
        if (std::uint64_t{d.vertBase} + d.vertCount > static_cast<std::uint64_t>(h.detailVertCount) ||
            std::uint64_t{d.triBase} + d.triCount > static_cast<std::uint64_t>(h.detailTriCount))
            return Where("detail mesh", i) + "vertices " + std::to_string(d.vertBase) + "+" +
                   std::to_string(d.vertCount) + ", triangles " + std::to_string(d.triBase) + "+" +
                   std::to_string(d.triCount) + " past detailVertCount " + std::to_string(h.detailVertCount) +
                   " or detailTriCount " + std::to_string(h.detailTriCount);
        bool boundary = false;
        for (int t = 0; t < d.triCount; ++t) {
            const std::size_t corner = (std::size_t{d.triBase} + static_cast<std::size_t>(t)) * 4;
            for (int k = 0; k < 3; ++k) {
                const unsigned char v = tile[tris + corner + static_cast<std::size_t>(k)];
                if (v >= p.vertCount + d.vertCount)
                    return Where("detail mesh", i) + "triangle vertex " + std::to_string(v) + " of " +
                           std::to_string(p.vertCount + d.vertCount);
                boundary = boundary || (dtGetDetailTriEdgeFlags(tile[tris + corner + 3], k) & DT_DETAIL_EDGE_BOUNDARY);
            }
        }
        // A point beside the polygon is brought to it along these edges: without one, Detour
        // reads through a null pointer again.
        if (!boundary) return Where("detail mesh", i) + "no edge on the polygon's outline";
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        // A leaf names its polygon; an inner node, negated, how many nodes its subtree spans.
        const long long node = Item<dtBVNode>(tile, nodes, i).i;
        if (node >= h.polyCount || -node > h.bvNodeCount - i)
            return Where("bounding-volume node", i) + "index " + std::to_string(node) + " with polyCount " +
                   std::to_string(h.polyCount) + " and bvNodeCount " + std::to_string(h.bvNodeCount);
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const unsigned short poly = Item<dtOffMeshConnection>(tile, cons, i).poly;
        if (poly >= h.polyCount || poly < h.offMeshBase)
            return Where("off-mesh connection", i) + "polygon " + std::to_string(poly) + " of polyCount " +
                   std::to_string(h.polyCount) + " (offMeshBase " + std::to_string(h.offMeshBase) + ")";
    }
    return "";
}

// Why Detour's own arithmetic on the tile's placement would overflow, or "" when it cannot; the
// bounds and the bounding-volume scale must be finite already.
//  - A query box is turned into bounding-volume units as unsigned shorts: the box's corners,
//    clamped to the tile's bounds, go to (unsigned short)(scale * (corner - bmin) + 1), which is
//    undefined past 65535. So on every axis scale * (bmax - bmin), worked out in floats as
//    Detour does, stays a unit below that.
//  - A query's tile cells are (int)floorf((point - bmin) / side) over the tile's x and z sides,
//    and it visits every cell its box covers: a side of 0 divides by zero, a narrow one makes a
//    query walk (box / side) squared cells. Those two sides are at least kMinTileSide metres.
//  - A tile's neighbours are looked up at its x and y coordinates plus and minus 1.
std::string QuantisationFault(const dtMeshHeader& h) {
    constexpr float kMaxQuantised = 65534.0f;
    constexpr float kMinTileSide = 1.0f;
    constexpr const char* kAxis[] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        const float side = h.bmax[k] - h.bmin[k];
        const float quantised = h.bvQuantFactor * side;
        if (!(quantised <= kMaxQuantised)) {
            std::ostringstream s;
            s << "the tile's bounds on " << kAxis[k] << " (" << h.bmin[k] << " to " << h.bmax[k]
              << ") are more than Detour's 65535 bounding-volume units at its scale " << h.bvQuantFactor;
            return s.str();
        }
        if (k != 1 && !(side >= kMinTileSide)) {
            std::ostringstream s;
            s << "the tile is " << side << " m across on " << kAxis[k] << ", less than " << kMinTileSide << " m";
            return s.str();
        }
    }
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (h.x == kMin || h.x == kMax || h.y == kMin || h.y == kMax)
        return "the tile's coordinates " + std::to_string(h.x) + ", " + std::to_string(h.y) +
               " have no neighbours Detour can count to";
    return "";
}

// Why the tile's geometry is not a place Detour can measure distances in (a coordinate that is
// not finite, or a point outside the tile's bounds), or "" when it is. Detour keeps the nearest
// edge by comparing distances, and with a NaN among them keeps none and reads through a null
// pointer. IndexFault's indices must hold.
std::string GeometryFault(const std::vector<unsigned char>& tile, const dtMeshHeader& h) {
    constexpr float kSpare = 1;  // metres a point may lie outside the bounds (the baker keeps to them)
    constexpr float kLimit = 1e6f;
    const auto finite = [&](float v) { return std::isfinite(v) && std::fabs(v) <= kLimit; };
    for (int k = 0; k < 3; ++k)
        if (!finite(h.bmin[k]) || !finite(h.bmax[k]) || h.bmin[k] > h.bmax[k])
            return "the tile's bounds are not finite or are upside down";
    if (!finite(h.walkableHeight) || !finite(h.walkableRadius) || !finite(h.walkableClimb) ||
        !(std::isfinite(h.bvQuantFactor) && h.bvQuantFactor > 0))
        return "the tile's agent sizes or bounding-volume scale are not finite";
    if (const std::string fault = QuantisationFault(h); !fault.empty()) return fault;
    const auto inside = [&](const float* p) {
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(p[k]) || p[k] < h.bmin[k] - kSpare || p[k] > h.bmax[k] + kSpare) return false;
        return true;
    };
    const auto start = PartStarts(h);
    for (const auto& [part, first, count] : {std::tuple{"vertex", start[0], h.vertCount},
                                              std::tuple{"detail vertex", start[4], h.detailVertCount}})
        for (int i = 0; i < count; ++i) {
            float p[3];
            std::memcpy(p, tile.data() + first + static_cast<std::size_t>(i) * sizeof p, sizeof p);
            if (!inside(p)) return Where(part, i) + "outside the tile's bounds or not finite";
        }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const auto c = Item<dtOffMeshConnection>(tile, start[7], i);
        if (!inside(c.pos) || !inside(c.pos + 3) || !(std::isfinite(c.rad) && c.rad >= 0 && c.rad <= kLimit))
            return Where("off-mesh connection", i) + "its ends are outside the tile's bounds or not finite";
    }
    return "";
}

}  // namespace

NavMeshData::NavMeshData(std::vector<unsigned char> tile, Vec3 boundsMin, Vec3 boundsMax)
    : tile_(std::move(tile)), min_(boundsMin), max_(boundsMax) {}

int NavMeshData::polygonCount() const {
    if (tile_.size() < sizeof(dtMeshHeader)) return 0;
    dtMeshHeader h;
    std::memcpy(&h, tile_.data(), sizeof h);
    return h.polyCount;
}

std::vector<unsigned char> NavMeshData::Serialize() const {
    std::vector<unsigned char> out(kMagic, kMagic + 4);
    Put(out, kVersion);
    Put(out, static_cast<std::uint64_t>(tile_.size()));
    Put(out, Fnv1a(tile_.data(), tile_.size()));
    for (int i = 0; i < 3; ++i) Put(out, min_[i]);
    for (int i = 0; i < 3; ++i) Put(out, max_[i]);
    out.insert(out.end(), tile_.begin(), tile_.end());
    return out;
}

NavMeshData NavMeshData::Parse(const std::vector<unsigned char>& bytes, const std::string& file) {
    auto fail = [&](const std::string& why) -> NavMeshData { throw LoadError(file, "", "navigation data: " + why); };
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a navigation data file");
    std::size_t at = 4;
    const auto version = Get<std::uint32_t>(bytes, at);
    if (version != kVersion) return fail("version " + std::to_string(version) + ", expected " + std::to_string(kVersion));
    const auto size = Get<std::uint64_t>(bytes, at);
    const auto sum = Get<std::uint64_t>(bytes, at);
    NavMeshData d;
    for (int i = 0; i < 3; ++i) d.min_[i] = Get<float>(bytes, at);
    for (int i = 0; i < 3; ++i) d.max_[i] = Get<float>(bytes, at);
    if (bytes.size() - kHeaderSize != size) return fail("truncated or oversized (" + std::to_string(bytes.size()) + " bytes)");
    d.tile_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize), bytes.end());
    if (Fnv1a(d.tile_.data(), d.tile_.size()) != sum) return fail("checksum mismatch (damaged file)");
    dtMeshHeader h;
    if (d.tile_.size() < sizeof h) return fail("no Detour tile");
    std::memcpy(&h, d.tile_.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC) return fail("the Detour tile has a wrong magic");
    if (h.version != DT_NAVMESH_VERSION)
        return fail("the Detour tile has version " + std::to_string(h.version) + ", expected " +
                    std::to_string(DT_NAVMESH_VERSION));
    if (const std::string fault = CountFault(h, d.tile_.size()); !fault.empty()) return fail(fault);
    if (const std::string fault = IndexFault(d.tile_, h); !fault.empty()) return fail(fault);
    if (const std::string fault = GeometryFault(d.tile_, h); !fault.empty()) return fail(fault);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(d.min_[i]) || !std::isfinite(d.max_[i]) || d.min_[i] > d.max_[i])
            return fail("the bounds are not finite or are upside down");
    return d;
}

}  // namespace engine

SPLAT_ASSET_LOADER(engine::NavMeshData, [](engine::World& world, const std::string& path) -> std::shared_ptr<void> {
    const auto file = world.resources().FileOf(path, ".bin");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw engine::LoadError(file.string(), "", "navigation data file is missing");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_shared<engine::NavMeshData>(engine::NavMeshData::Parse(bytes, file.string()));
})
