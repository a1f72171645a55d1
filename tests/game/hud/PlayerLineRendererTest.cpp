/*
 * Checks the ribbon that PlayerLineRenderer lays along a series of points: its vertices, texture
 * coordinates, triangles and the mesh it gives to the MeshFilter. Points go in through PutPoint,
 * and the public lists and counters are then compared with values worked out by hand. Reset starts
 * the next ribbon, while xoffset runs on across it. The last test builds a world of its own,
 * because it needs a line without a filter.
 */
#include "game/hud/PlayerLineRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace engine;
using game::PlayerLineRenderer;

namespace {

class PlayerLineRendererTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& object = world.CreateObject("PlayerLine");
    // Members are initialised in this order, so the filter is on the object before AddLine adds
    // the line and calls Init, which logs an error if it finds no MeshFilter.
    MeshFilter& filter = object.AddComponent<MeshFilter>();
    PlayerLineRenderer& line = AddLine(object);

    static PlayerLineRenderer& AddLine(SceneObject& o) {
        o.AddComponent<MeshRenderer>();
        auto& l = o.AddComponent<PlayerLineRenderer>();
        l.Init();
        return l;
    }
    void Put(const std::vector<Vec3>& points) {
        for (const Vec3& p : points) line.PutPoint(p);
    }
};

// Compares within 1e-5, since the sides come from float arithmetic. The ASSERT on the sizes keeps
// the loop from reading past the shorter list; it leaves just this helper, and the calling test
// carries on.
void ExpectRibbonNear(const std::vector<Vec3>& actual, const std::vector<Vec3>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5f);
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-5f);
    }
}

void ExpectRibbonNear(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("uv " + std::to_string(i));
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5f);
    }
}

TEST_F(PlayerLineRendererTest, VerticesTextureCoordinatesAndTrianglesAlongAPath) {
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        std::vector<Vec3> vertices;
        std::vector<Vec2> uvs;
        std::vector<int> triangles;
        float xoffset;
    };
    // Vertices 0 and 1 are the first point's pair, 2 to 5 the segment's own four. The first six
    // indices join the pair to the segment's start, the last six span the segment from 2 and 3 to
    // 4 and 5.
    const std::vector<int> firstSegment = {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4};
    std::vector<int> twoSegments = firstSegment;
    // The second segment adds vertices 6 to 9, so its indices are the first segment's raised by 4,
    // again starting with a join to the previous end.
    twoSegments.insert(twoSegments.end(), {4, 5, 6, 5, 7, 6, 6, 7, 8, 7, 9, 8});
    // The first pair lies 0.3 to either side in x, a segment's vertices 0.5 to either side of the
    // path. A segment adds its length divided by 6 to xoffset and takes the value before that as
    // its u: the turn's second segment has u 1 and leaves xoffset at 2. On the slope the direction
    // is (0, 0.6, 0.8), so the half width 0.5 gives 0.4 sideways and 0.3 up.
    const Case cases[] = {
        {"one point: the first pair, no segment",
         {{2, 0, 3}},
         {{1.7f, 0, 3}, {2.3f, 0, 3}},
         {{0, 1}, {0, 0}},
         {},
         0},
        {"straight ahead 6 units",
         {{0, 0, 0}, {0, 0, 6}},
         {{-0.3f, 0, 0}, {0.3f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}, {0.5f, 0, 6}, {-0.5f, 0, 6}},
         {{0, 1}, {0, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 1}},
         firstSegment,
         1},
        {"then a right turn",
         {{0, 0, 0}, {0, 0, 6}, {6, 0, 6}},
         {{-0.3f, 0, 0}, {0.3f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}, {0.5f, 0, 6}, {-0.5f, 0, 6},
          {0, 0, 5.5f}, {0, 0, 6.5f}, {6, 0, 5.5f}, {6, 0, 6.5f}},
         {{0, 1}, {0, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 0}, {1, 1}},
         twoSegments,
         2},
        {"up a slope: both sides rise by the slope's share of the width",
         {{0, 0, 0}, {0, 3, 4}},
         {{-0.3f, 0, 0}, {0.3f, 0, 0}, {0.4f, 0.3f, 0}, {-0.4f, 0.3f, 0}, {0.4f, 3.3f, 4}, {-0.4f, 3.3f, 4}},
         {{0, 1}, {0, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 1}},
         firstSegment,
         5.0f / 6},
        {"a point on the last one folds its segment onto it",
         {{1, 0, 1}, {1, 0, 1}},
         {{0.7f, 0, 1}, {1.3f, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}},
         {{0, 1}, {0, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 1}},
         firstSegment,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset keeps xoffset, so it is cleared by hand to make the cases independent of their
        // order.
        line.xoffset = 0;
        line.Reset();
        Put(c.points);
        ExpectRibbonNear(line.vertices, c.vertices);
        ExpectRibbonNear(line.uvs, c.uvs);
        EXPECT_EQ(line.triangles, c.triangles);
        EXPECT_NEAR(line.xoffset, c.xoffset, 1e-5f);
        EXPECT_EQ(line.index, static_cast<int>(c.points.size()));
        // The first point adds no segment, so 1, 2 and 3 points give offsets of 0, 4 and 8.
        EXPECT_EQ(line.offset, 4 * (static_cast<int>(c.points.size()) - 1));

        // What the filter shows is exactly the lists; one point shows nothing yet.
        if (c.points.size() < 2) {
            EXPECT_EQ(filter.mesh, nullptr);
            continue;
        }
        ASSERT_NE(filter.mesh, nullptr);
        EXPECT_EQ(filter.mesh.get(), line.mesh());
        EXPECT_EQ(filter.mesh->vertices, line.vertices);
        EXPECT_EQ(filter.mesh->uv, line.uvs);
        EXPECT_EQ(std::vector<int>(filter.mesh->indices.begin(), filter.mesh->indices.end()), line.triangles);
        EXPECT_NO_THROW(filter.mesh->Validate());
    }
}

TEST_F(PlayerLineRendererTest, ResetEmptiesTheRibbonAndTheTextureGoesOnWhereItStopped) {
    Put({{0, 0, 0}, {0, 0, 6}, {0, 0, 9}});
    ASSERT_NEAR(line.xoffset, 1.5f, 1e-6f);
    const Mesh* const built = line.mesh();
    // Copied now, because the same mesh is refilled later and would then show its new revision.
    const std::uint64_t revision = built->revision;

    line.Reset();
    EXPECT_TRUE(line.points.empty());
    EXPECT_TRUE(line.vertices.empty());
    EXPECT_TRUE(line.uvs.empty());
    EXPECT_TRUE(line.triangles.empty());
    EXPECT_EQ(line.index, 0);
    EXPECT_EQ(line.offset, 0);
    EXPECT_EQ(filter.mesh, nullptr);
    EXPECT_NEAR(line.xoffset, 1.5f, 1e-6f);

    Put({{2, 0, 0}, {2, 0, 3}});
    EXPECT_EQ(line.triangles.front(), 0);
    ASSERT_EQ(line.uvs.size(), 6u);
    // Entries 0 and 1 belong to the first pair, so entry 2 is the first to carry the kept xoffset;
    // the 3 units laid here then add 0.5.
    EXPECT_NEAR(line.uvs[2].x, 1.5f, 1e-6f);
    EXPECT_NEAR(line.xoffset, 2.0f, 1e-6f);
    // The same mesh, refilled: the renderer sees a new revision, not a new mesh.
    EXPECT_EQ(filter.mesh.get(), built);
    EXPECT_GT(built->revision, revision);
    EXPECT_EQ(built->vertices, line.vertices);
}

TEST_F(PlayerLineRendererTest, WhileDisabledAPointChangesNothing) {
    Put({{0, 0, 0}, {0, 0, 2}});
    line.Enabled(false);
    const std::uint64_t revision = line.mesh()->revision;
    Put({{0, 0, 4}, {0, 0, 4}});
    EXPECT_EQ(line.index, 2);
    EXPECT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.vertices.size(), 6u);
    EXPECT_EQ(line.mesh()->revision, revision);
    line.Reset();
    // Reset also switches the line back on, so the next point counts as the first of a new ribbon.
    EXPECT_TRUE(line.Enabled());
    line.PutPoint({0, 0, 4});
    EXPECT_EQ(line.index, 1);
}

TEST_F(PlayerLineRendererTest, ATrailLaidAgainAfterAResetReusesItsStorage) {
    std::vector<Vec3> path;
    for (int i = 0; i < 200; ++i) path.push_back({std::sin(i * 0.1f) * 3, 0, i * 0.5f});
    Put(path);
    line.Reset();
    Put(path);
    // Taken after the second laying, so storage may still grow up to here; from then on an equal
    // path must fit without moving the data.
    const auto* vertices = line.vertices.data();
    const auto* meshVertices = line.mesh()->vertices.data();
    const auto* meshIndices = line.mesh()->indices.data();
    line.Reset();
    Put(path);
    EXPECT_EQ(line.vertices.data(), vertices);
    EXPECT_EQ(line.mesh()->vertices.data(), meshVertices);
    EXPECT_EQ(line.mesh()->indices.data(), meshIndices);
    EXPECT_EQ(line.vertices.size(), 2u + 4u * 199u);
}

TEST(PlayerLineRendererInit, WithoutAMeshFilterItSaysSoAndStillTakesPoints) {
    World world{testing_support::TestOptions()};
    auto& line = world.CreateObject("Line").AddComponent<PlayerLineRenderer>();
    EXPECT_FALSE(line.Enabled());
    line.PutPoint({0, 0, 0});
    EXPECT_EQ(line.index, 0);  // not yet reset: nothing is taken
    LogCapture log;
    line.Init();
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "PlayerLineRenderer on 'Line': its object has no MeshFilter"));
    line.PutPoint({0, 0, 0});
    line.PutPoint({0, 0, 1});
    EXPECT_EQ(line.vertices.size(), 6u);
}

}  // namespace
