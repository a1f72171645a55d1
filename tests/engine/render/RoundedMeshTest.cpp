// The rounded body parts the characters are drawn with: each fills its joint's unit box, is a
// closed surface wound like Box, round by half the joint's smallest side once the joint's scale
// stretches it, with the normals of that stretched shape and uv an ink canvas paints through.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/ink/InkCanvas.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Mesh.h"
#include "support/LoadErrorOf.h"
#include "support/TestWorld.h"

using namespace engine;

namespace rounded_mesh_test {

// The characters' joints (torso, limbs, head, the ragdoll's pelvis and chest, a belt ball) and
// an odd one with its long side across.
const Vec3 kJoints[] = {{0.8f, 1.2f, 0.8f}, {0.2f, 0.7f, 0.2f}, {0.25f, 0.8f, 0.25f}, {0.5f, 0.5f, 0.5f},
                        {0.7f, 0.4f, 0.5f}, {0.8f, 0.5f, 0.6f}, {0.18f, 0.18f, 0.18f}, {2.0f, 0.3f, 0.6f}};

std::string Name(const Vec3& s) {
    return std::to_string(s.x) + " x " + std::to_string(s.y) + " x " + std::to_string(s.z);
}

// A vertex's place at the joint's size, and its normal as the renderer turns it there (the
// inverse transpose of the scale).
Vec3 Stretched(const Vec3& local, const Vec3& joint) { return local * joint; }
Vec3 DrawnNormal(const Vec3& local, const Vec3& joint) { return glm::normalize(local / joint); }

TEST(RoundedMeshTest, FillsTheJointsUnitBoxWithUnitNormalsAndUvInRange) {
    for (const Vec3& joint : kJoints) {
        SCOPED_TRACE(Name(joint));
        const Mesh m = Mesh::Rounded(joint);
        ASSERT_NO_THROW(m.Validate());
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        ASSERT_EQ(m.uv.size(), m.vertices.size());
        // Exactly the unit box, as Box's: the joint's renderer bounds and what depends on them
        // (the camera's cover rays) stay as they were.
        const Bounds b = m.bounds();
        EXPECT_EQ(b.min(), Vec3(-0.5f));
        EXPECT_EQ(b.max(), Vec3(0.5f));
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-5f) << i;
            EXPECT_GE(m.uv[i].x, 0.0f);
            EXPECT_LE(m.uv[i].x, 1.0f);
            EXPECT_GE(m.uv[i].y, 0.0f);
            EXPECT_LE(m.uv[i].y, 1.0f);
        }
    }
}

// Once stretched by its joint, every point lies half the smallest side away from the box within
// (a capsule for a limb, a sphere for the head), and the drawn normal points straight away from
// that box: smooth shading and the outline follow the real shape.
TEST(RoundedMeshTest, StretchedByItsJointItIsRoundByHalfTheSmallestSideWithItsOwnNormals) {
    for (const Vec3& joint : kJoints) {
        SCOPED_TRACE(Name(joint));
        const Mesh m = Mesh::Rounded(joint);
        const float r = 0.5f * std::min({joint.x, joint.y, joint.z});
        const Vec3 inner = joint * 0.5f - Vec3(r);
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            const Vec3 p = Stretched(m.vertices[i], joint);
            const Vec3 nearest = glm::clamp(p, -inner, inner);
            EXPECT_NEAR(glm::distance(p, nearest), r, 1e-4f) << i;
            const Vec3 away = (p - nearest) / r;
            EXPECT_GT(glm::dot(away, DrawnNormal(m.normals[i], joint)), 0.9999f) << i;
        }
    }
}

// Every edge of the surface (its seams welded) is met by exactly two triangles, going opposite
// ways: no hole, no flipped triangle. And each faces outwards the way Box's faces do.
TEST(RoundedMeshTest, AClosedSurfaceWoundLikeTheBox) {
    const auto windingOf = [](const Mesh& m, const Vec3& joint) {
        int inward = 0, outward = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 a = Stretched(m.vertices[m.indices[t]], joint), b = Stretched(m.vertices[m.indices[t + 1]], joint),
                       c = Stretched(m.vertices[m.indices[t + 2]], joint);
            const Vec3 n = DrawnNormal(m.normals[m.indices[t]], joint) + DrawnNormal(m.normals[m.indices[t + 1]], joint) +
                           DrawnNormal(m.normals[m.indices[t + 2]], joint);
            (glm::dot(glm::cross(b - a, c - a), n) < 0 ? inward : outward) += 1;
        }
        return std::pair(inward, outward);
    };
    const auto [boxIn, boxOut] = windingOf(Mesh::Box(), Vec3(1));
    ASSERT_GT(boxIn, 0);
    ASSERT_EQ(boxOut, 0);  // the engine's front faces: (b - a) x (c - a) against the normal

    for (const Vec3& joint : kJoints) {
        SCOPED_TRACE(Name(joint));
        const Mesh m = Mesh::Rounded(joint);
        const auto [in, out] = windingOf(m, joint);
        EXPECT_GT(in, 0);
        EXPECT_EQ(out, 0);

        // Weld by place (the uv seam and the flat bands' edges repeat points), then count
        // directed edges.
        std::map<std::tuple<long, long, long>, int> ids;
        std::vector<int> welded;
        for (const Vec3& v : m.vertices) {
            const auto key = std::tuple(std::lround(v.x * 1e5f), std::lround(v.y * 1e5f), std::lround(v.z * 1e5f));
            welded.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
        }
        std::map<std::pair<int, int>, int> edges;
        for (std::size_t t = 0; t < m.indices.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                const int a = welded[m.indices[t + k]], b = welded[m.indices[t + (k + 1) % 3]];
                ASSERT_NE(a, b) << "a triangle with no area at " << t / 3;
                ++edges[{a, b}];
            }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used " << count << " times one way";
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second << " has no twin";
        }
    }
}

// Kept cheap: a character's parts are drawn three times a frame.
TEST(RoundedMeshTest, FewTrianglesForAPhone) {
    EXPECT_LE(Mesh::Rounded({0.8f, 1.2f, 0.8f}).triangleCount(), 256u);  // the torso
    EXPECT_LE(Mesh::Rounded({0.5f, 0.5f, 0.5f}).triangleCount(), 256u);  // the head
    EXPECT_LE(Mesh::Rounded({0.2f, 0.7f, 0.2f}).triangleCount(), 128u);  // a limb
    // More steps where asked.
    EXPECT_GT(Mesh::Rounded({0.2f, 0.7f, 0.2f}, 8, 8).triangleCount(), Mesh::Rounded({0.2f, 0.7f, 0.2f}).triangleCount());
}

TEST(RoundedMeshTest, TheBuiltinNameCarriesTheJointsSize) {
    World world{testing_support::TestOptions()};
    const auto m = world.resources().Load<Mesh>("builtin/Rounded/0.2x0.7x0.2");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->assetPath, "builtin/Rounded/0.2x0.7x0.2");
    const Mesh direct = Mesh::Rounded({0.2f, 0.7f, 0.2f});
    EXPECT_EQ(m->vertices, direct.vertices);
    EXPECT_EQ(m->indices, direct.indices);

    // Anything but three positive numbers is an error naming the path and the form.
    for (const char* bad : {"builtin/Rounded/0.2x0.7", "builtin/Rounded/0x1x1", "builtin/Rounded/-1x1x1",
                            "builtin/Rounded/1x1x1x", "builtin/Rounded/1x1x1x2", "builtin/Rounded/nanx1x1",
                            "builtin/Rounded/infx1x1", "builtin/Rounded/", "builtin/Rounded/1,1,1", "builtin/Rounded/ 1x1x1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Mesh::Builtin(std::string(bad).substr(8)));
        const auto e = testing_support::LoadErrorOf([&] { world.resources().Load<Mesh>(bad); });
        ASSERT_TRUE(e);
        EXPECT_NE(std::string(e->what()).find(bad), std::string::npos) << e->what();
        EXPECT_NE(std::string(e->what()).find("three positive numbers"), std::string::npos) << e->what();
    }
}

// Paint on a rounded torso lands where the ball struck and stays a patch around it: the front
// is painted, the back and the far side are not.
TEST(RoundedMeshTest, AnInkCanvasPaintsTheRoundedTorsoWhereItIsStruck) {
    World world{testing_support::TestOptions()};
    SceneObject& torso = world.CreateObject("Torso");
    torso.transform().SetPosition({1, 1, 2});
    torso.transform().SetLocalScale({0.8f, 1.2f, 0.8f});
    torso.AddComponent<MeshFilter>().SetMesh(Mesh::Rounded({0.8f, 1.2f, 0.8f}));
    torso.AddComponent<MeshRenderer>();
    auto& canvas = torso.AddComponent<InkCanvas>();
    canvas.maxBrushScale = 0.3f;
    canvas.textureWidth = canvas.textureHeight = 128;
    Brush brush;
    brush.color = Color{0.84f, 0.37f, 0, 1};
    brush.SetScale(0.3f);

    const Vec3 centre(1, 1, 2);
    const Vec3 front = centre + Vec3(0, 0.1f, 0.4f), right = centre + Vec3(0.4f, 0, 0);
    ASSERT_TRUE(canvas.Paint(brush, front));
    EXPECT_GT(canvas.ColorAt(front).a, 0.5f);
    EXPECT_GT(canvas.ColorAt(centre + Vec3(0.05f, 0.15f, 0.4f)).a, 0.5f) << "beside the hit";
    EXPECT_LT(canvas.ColorAt(centre + Vec3(0, 0.1f, -0.4f)).a, 0.01f) << "the back";
    EXPECT_LT(canvas.ColorAt(centre + Vec3(0, -0.55f, 0)).a, 0.01f) << "the bottom";
    ASSERT_TRUE(canvas.Paint(brush, right));
    EXPECT_GT(canvas.ColorAt(right).a, 0.5f);
}

}  // namespace rounded_mesh_test
