/*
 * Checks that NavMeshData loads baked navigation tiles that Detour can use, and refuses damaged
 * ones with an error naming the file and the fault. The refusal tests take the tile of stage 2,
 * damage its bytes or bounds in one way, write it out again as a complete file and parse that.
 * Tile does the byte work by recomputing Detour's memory layout from the tile's header, and Damage
 * pairs a change with the text its error must contain. Offsets follow the counts in the header, so
 * a change that touches both has to work out its offsets first.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/Resources.h"
#include "support/LoadErrorOf.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

using Bytes = std::vector<unsigned char>;

// Gives an empty vector, not an error, if the file cannot be opened.
Bytes ReadStage(int n) {
    const auto file = testing_support::AssetsDir() / "NavMeshData" / ("stage" + std::to_string(n) + ".bin");
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rounds up to a multiple of 4, as Detour does between the parts of a tile: 5 to 7 become 8, and 8
// stays 8.
std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// A baked tile to damage: its header, where its parts start, and a way to write it back as a
// file whose checksum matches again, so that only the tile's own checks stand in the way.
struct Tile {
    Bytes bytes;
    // The bounds the file keeps beside the tile. The tile's header has its own bmin and bmax, and
    // the tests damage the two separately.
    Vec3 min, max;

    explicit Tile(int stage) {
        const NavMeshData d = NavMeshData::Parse(ReadStage(stage), "stage" + std::to_string(stage) + ".bin");
        bytes = d.tile();
        min = d.boundsMin();
        max = d.boundsMax();
    }
    // Hands out a copy, so a change to it takes effect only after set().
    dtMeshHeader header() const {
        dtMeshHeader h;
        std::memcpy(&h, bytes.data(), sizeof h);
        return h;
    }
    void set(const dtMeshHeader& h) { std::memcpy(bytes.data(), &h, sizeof h); }
    // The parts lie in the order header, vertices, polygons, links, detail meshes, detail
    // vertices, detail triangles, bounding-volume nodes. Each offset builds on the one before it
    // and reads the counts as they stand now, so changing a count moves the parts behind it.
    std::size_t polys() const { return Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * header().vertCount); }
    std::size_t links() const { return polys() + Align4(sizeof(dtPoly) * header().polyCount); }
    std::size_t detailMeshes() const { return links() + Align4(sizeof(dtLink) * header().maxLinkCount); }
    // Skips two parts: the detail meshes, and the detail vertices at three floats each.
    std::size_t detailTris() const {
        return detailMeshes() + Align4(sizeof(dtPolyDetail) * header().detailMeshCount) +
               Align4(sizeof(float) * 3 * header().detailVertCount);
    }
    // A detail triangle takes four bytes: three corner indices and one byte of edge flags.
    std::size_t bvNodes() const { return detailTris() + Align4(4 * header().detailTriCount); }

    template <class T>
    T get(std::size_t at) const {
        // Copied out, because the vector holds plain bytes and no object of type T. For get and
        // put alike, the offset plus sizeof(T) has to stay within bytes.
        T v;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        return v;
    }
    template <class T>
    void put(std::size_t at, const T& v) {
        std::memcpy(bytes.data() + at, &v, sizeof v);
    }
    Bytes File() const { return NavMeshData(bytes, min, max).Serialize(); }
};

// Parsing `file` must fail with a LoadError naming the file and saying `why`.
void ExpectRefused(const Bytes& file, const std::string& why) {
    const auto e = testing_support::LoadErrorOf([&] { NavMeshData::Parse(file, "NavMeshData/stage2.bin"); });
    // Without an error there is nothing left to compare, and e may not be dereferenced.
    if (!e) return;
    EXPECT_EQ(e->file(), "NavMeshData/stage2.bin");
    // Part of the message is enough, so a case can give just the words that identify the check.
    EXPECT_NE(std::string(e->what()).find(why), std::string::npos) << e->what();
}

TEST(NavMeshDataTest, EveryBakedStageLoadsAndDetourTakesIt) {
    World world{testing_support::TestOptions()};
    NavMeshSystem& nav = NavMeshSystem::Of(world);
    // The resource names go without the .bin ending. All five tiles go into the same navigation
    // system, and Add has to return true for each.
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const auto data = world.resources().Load<NavMeshData>("NavMeshData/stage" + std::to_string(n));
        EXPECT_TRUE(nav.Add(data));
    }
}

TEST(NavMeshDataTest, ATileWhoseCountsDoNotFitItsDataIsRefused) {
    struct Count {
        const char* name;
        // A pointer to member, so that one loop can alter the different counts of the header.
        int dtMeshHeader::*member;
    };
    const Count counts[] = {
        {"vertCount", &dtMeshHeader::vertCount},
        {"polyCount", &dtMeshHeader::polyCount},
        {"maxLinkCount", &dtMeshHeader::maxLinkCount},
        {"detailMeshCount", &dtMeshHeader::detailMeshCount},
        {"detailVertCount", &dtMeshHeader::detailVertCount},
        {"detailTriCount", &dtMeshHeader::detailTriCount},
        {"bvNodeCount", &dtMeshHeader::bvNodeCount},
        {"offMeshConCount", &dtMeshHeader::offMeshConCount},
    };
    const Tile baked(2);
    for (const Count& c : counts) {
        // One large error and the two smallest. Off by one matters because the sizes worked out
        // from the counts then differ from the data by a single element.
        for (const int change : {1000, 1, -1}) {
            // Starts from the undamaged tile again, so that changes do not add up.
            Tile t = baked;
            dtMeshHeader h = t.header();
            h.*c.member += change;
            t.set(h);
            const int value = h.*c.member;
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(value));
            // Taking 1 from a count that is 0 in the baked tile makes it -1, which is reported as
            // negative and not as a misfit.
            ExpectRefused(t.File(), value < 0 ? std::string(c.name) + " is negative (" + std::to_string(value) + ")"
                                              : std::string(c.name) + " " + std::to_string(value));
        }
    }
}

// One way to spoil a tile: apply changes it in place, and why is text that has to occur in the
// error.
struct Damage {
    const char* what;
    std::function<void(Tile&)> apply;
    std::string why;
};

void ExpectEachRefused(const std::vector<Damage>& cases) {
    const Tile baked(2);
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // A copy for each case, so that the error found is the one this damage causes.
        Tile t = baked;
        d.apply(t);
        ExpectRefused(t.File(), d.why);
    }
}

TEST(NavMeshDataTest, ATileWithAWrongHeaderIsRefused) {
    ExpectEachRefused({
        {"Detour magic", [](Tile& t) { auto h = t.header(); h.magic = 0x12345678; t.set(h); }, "magic"},
        {"Detour version", [](Tile& t) { auto h = t.header(); h.version = DT_NAVMESH_VERSION - 1; t.set(h); },
         "has version " + std::to_string(DT_NAVMESH_VERSION - 1) + ", expected " + std::to_string(DT_NAVMESH_VERSION)},
        {"off-mesh base past the polygons",
         [](Tile& t) { auto h = t.header(); h.offMeshBase = h.polyCount + 1; t.set(h); }, "offMeshBase"},
        {"no links, and no room for them",
         [](Tile& t) {
             // Both ends are taken before the count changes. With maxLinkCount at 0,
             // detailMeshes() would equal links() and the range to erase would be empty.
             const std::size_t from = t.links(), to = t.detailMeshes();
             auto h = t.header();
             h.maxLinkCount = 0;
             t.set(h);
             const auto begin = t.bytes.begin();
             // Removing the links keeps the size in step with the counts, so the tile is refused
             // for having no links and not for a size that does not fit.
             t.bytes.erase(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(to));
         },
         "maxLinkCount is 0"},
    });
}

TEST(NavMeshDataTest, ATileWhoseIndicesLeaveTheirPartsIsRefused) {
    ExpectEachRefused({
        {"too many corners",
         [](Tile& t) {
             auto p = t.get<dtPoly>(t.polys());
             // Detour allows 6 corners, which makes this 7.
             p.vertCount = DT_VERTS_PER_POLYGON + 1;
             t.put(t.polys(), p);
         },
         "polygon 0: 7 vertices"},
        {"corner past the vertices",
         [](Tile& t) {
             auto p = t.get<dtPoly>(t.polys());
             // Indices run from 0 to vertCount - 1, so vertCount is the first one outside.
             p.verts[1] = static_cast<unsigned short>(t.header().vertCount);
             t.put(t.polys(), p);
         },
         "polygon 0: vertex"},
        {"neighbour past the polygons",
         [](Tile& t) {
             const std::size_t at = t.polys() + sizeof(dtPoly) * 3;
             auto p = t.get<dtPoly>(at);
             // Detour stores a neighbour as its index plus 1, with 0 for none. The value polyCount
             // therefore means the last polygon, and polyCount + 1 is the first past it.
             p.neis[0] = static_cast<unsigned short>(t.header().polyCount + 1);
             t.put(at, p);
         },
         "polygon 3: neighbour"},
        {"an off-mesh connection among the ground polygons",
         [](Tile& t) {
             const std::size_t at = t.polys() + sizeof(dtPoly) * 3;
             auto p = t.get<dtPoly>(at);
             p.setType(DT_POLYTYPE_OFFMESH_CONNECTION);
             // An off-mesh connection has two vertices, so the count is made to fit and its place
             // among the ground polygons is what remains wrong.
             p.vertCount = 2;
             t.put(at, p);
         },
         "polygon 3: an off-mesh connection in the wrong place"},
        {"detail triangles past their part",
         [](Tile& t) {
             auto d = t.get<dtPolyDetail>(t.detailMeshes());
             // The first triangle index past the end, so a detail mesh with any triangles leaves
             // the part at once.
             d.triBase = static_cast<unsigned int>(t.header().detailTriCount);
             t.put(t.detailMeshes(), d);
         },
         "detail mesh 0:"},
        {"a polygon without detail triangles",
         [](Tile& t) {
             const std::size_t at = t.detailMeshes() + sizeof(dtPolyDetail) * 2;
             auto d = t.get<dtPolyDetail>(at);
             d.triCount = 0;
             t.put(at, d);
         },
         "detail mesh 2: no triangles"},
        {"a polygon whose detail triangles have no edge on its outline",
         [](Tile& t) {
             const std::size_t at = t.detailMeshes() + sizeof(dtPolyDetail) * 4;
             const auto d = t.get<dtPolyDetail>(at);
             // Byte 3 of a triangle holds its edge flags. With zero in all of them no edge counts
             // as lying on the polygon's outline, while the corner indices stay as baked.
             for (unsigned k = 0; k < d.triCount; ++k) t.bytes[t.detailTris() + (d.triBase + k) * 4 + 3] = 0;
         },
         "detail mesh 4: no edge on the polygon's outline"},
        {"detail triangle corner past the detail vertices",
         [](Tile& t) {
             const auto d = t.get<dtPolyDetail>(t.detailMeshes());
             // Byte 0 is the first corner. Numbers below the polygon's vertex count mean its own
             // corners and higher ones its detail vertices; 200 is past both here.
             t.bytes[t.detailTris() + d.triBase * 4] = 200;
         },
         "detail mesh 0: triangle vertex 200"},
        {"bounding-volume leaf past the polygons",
         [](Tile& t) {
             auto n = t.get<dtBVNode>(t.bvNodes());
             // A node with i of 0 or more is a leaf and i is the index of its polygon, so
             // polyCount is one too far.
             n.i = t.header().polyCount;
             t.put(t.bvNodes(), n);
         },
         "bounding-volume node 0"},
        {"bounding-volume skip past the nodes",
         [](Tile& t) {
             auto n = t.get<dtBVNode>(t.bvNodes());
             // A negative i is the number of nodes to go on by when a box is missed. From node 0,
             // a skip of bvNodeCount ends just behind the last node, and one more goes past that.
             n.i = -(t.header().bvNodeCount + 1);
             t.put(t.bvNodes(), n);
         },
         "bounding-volume node 0"},
    });
}

// Detour keeps the nearest edge by comparing distances; a coordinate that is not finite (or so
// far out that a distance is) leaves it none, and it reads through a null pointer.
TEST(NavMeshDataTest, ATileWhoseGeometryIsNotFiniteOrLeavesItsBoundsIsRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::size_t verts = Align4(sizeof(dtMeshHeader));
    // The detail vertices start right after the detail meshes; Tile has no method for this offset.
    const auto detailVerts = [](const Tile& t) {
        return t.detailMeshes() + Align4(sizeof(dtPolyDetail) * t.header().detailMeshCount);
    };
    // A vertex is three floats, 12 bytes: 3 * 12 is x of vertex 3, 5 * 12 + 4 is y of vertex 5,
    // and 12 + 8 is z of detail vertex 1. NaN gets its own cases because it compares as neither
    // below a lower bound nor above an upper one. The last case spoils the bounds kept by the
    // file, not those in the tile's header.
    ExpectEachRefused({
        {"a corner that is not a number",
         [&](Tile& t) { t.put(verts + 3 * 12, nan); }, "vertex 3: outside the tile's bounds or not finite"},
        {"a corner above the tile",
         [&](Tile& t) { t.put(verts + 5 * 12 + 4, t.header().bmax[1] + 2); }, "vertex 5: outside the tile's bounds"},
        {"a detail vertex at infinity",
         [&](Tile& t) { t.put(detailVerts(t) + 12 + 8, -inf); }, "detail vertex 1: outside the tile's bounds"},
        {"the tile's bounds not numbers",
         [&](Tile& t) { auto h = t.header(); h.bmin[0] = nan; t.set(h); }, "the tile's bounds are not finite"},
        {"the tile's bounds upside down",
         [](Tile& t) { auto h = t.header(); std::swap(h.bmin[2], h.bmax[2]); t.set(h); }, "are upside down"},
        {"no bounding-volume scale",
         [](Tile& t) { auto h = t.header(); h.bvQuantFactor = 0; t.set(h); }, "bounding-volume scale"},
        {"the file's bounds not numbers", [&](Tile& t) { t.max.y = nan; }, "navigation data: the bounds are not finite"},
    });
}

// Detour turns query boxes into 16-bit bounding-volume units, divides by the tile's sides and
// counts to a tile's neighbours, unchecked: a tile whose placement overflows any of these is
// refused, though all its points lie inside its bounds.
TEST(NavMeshDataTest, ATileWhosePlacementOverflowsDetoursArithmeticIsRefused) {
    constexpr int kMaxInt = std::numeric_limits<int>::max(), kMinInt = std::numeric_limits<int>::min();
    // In the first case z spans 524344 m, which at 5 units a metre is 2621720 units. The second
    // picks the scale that brings x to 65535 units. Narrowing a side can also leave vertices
    // outside the bounds, so the two cases on width need that check to come before the one on
    // vertices. The last two put the tile at the ends of int, where y + 1 or x - 1 has no value.
    ExpectEachRefused({
        {"bounds z from -524288 at scale 5",
         [](Tile& t) { auto h = t.header(); h.bmin[2] = -524288; h.bmax[2] = 56; t.set(h); },
         "the tile's bounds on z (-524288 to 56) are more than Detour's 65535 bounding-volume units at its scale 5"},
        {"a scale past 65535 units over x",
         [](Tile& t) { auto h = t.header(); h.bvQuantFactor = 65535.0f / (h.bmax[0] - h.bmin[0]); t.set(h); },
         "the tile's bounds on x"},
        {"a tile 0.5 m across on x",
         [](Tile& t) { auto h = t.header(); h.bmax[0] = h.bmin[0] + 0.5f; t.set(h); },
         "the tile is 0.5 m across on x, less than 1 m"},
        {"a tile 0 m across on z",
         [](Tile& t) { auto h = t.header(); h.bmax[2] = h.bmin[2]; t.set(h); }, "the tile is 0 m across on z"},
        {"a tile at y = 2147483647",
         [](Tile& t) { auto h = t.header(); h.y = kMaxInt; t.set(h); },
         "the tile's coordinates 0, 2147483647 have no neighbours Detour can count to"},
        {"a tile at x = -2147483648",
         [](Tile& t) { auto h = t.header(); h.x = kMinInt; t.set(h); }, "the tile's coordinates -2147483648, 0"},
    });
}

// Just inside the limits a tile loads, Detour takes it and a query on it runs.
TEST(NavMeshDataTest, ATileAtTheLimitsOfDetoursArithmeticLoads) {
    const Tile baked(2);
    Tile scaled = baked, placed = baked;
    auto h = scaled.header();
    // Brings z to 65534 units, one below the scale refused above. The factor holds for x too, so
    // this needs a tile that is not longer on x than on z.
    h.bvQuantFactor = 65534.0f / (h.bmax[2] - h.bmin[2]);
    scaled.set(h);
    h = placed.header();
    // One step inside the ends of int, so that x + 1 and y - 1 can still be counted to.
    h.x = std::numeric_limits<int>::max() - 1;
    h.y = std::numeric_limits<int>::min() + 1;
    placed.set(h);
    for (const Tile* t : {&scaled, &placed}) {
        const auto data = std::make_shared<NavMeshData>(NavMeshData::Parse(t->File(), "stage2.bin"));
        // A new system for each tile, so that the two are taken and queried apart from each other.
        NavMeshSystem nav;
        ASSERT_TRUE(nav.Add(data));
        // The path itself is of no interest: the bound is loose and even an empty path passes.
        // What counts is that a query from one corner of the bounds to the other runs to its end.
        EXPECT_TRUE(nav.CalculatePath(data->boundsMin(), data->boundsMax()).corners.size() < 1000);
    }
}

}  // namespace
