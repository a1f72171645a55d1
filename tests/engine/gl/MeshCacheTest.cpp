// A mesh changed in place while it is shown (a trail growing) is drawn as it is now once its
// revision goes up.
#include "engine/gl/MeshCache.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using gl_testing::GlFixture;
using gl_testing::Hex;

namespace {

class MeshCacheTest : public GlFixture {};

bool Vermilion(const Color& c) { return c.r > 0.4f && c.r > 2.5f * c.b && c.r > 1.6f * c.g; }

TEST_F(MeshCacheTest, AMeshChangedInPlaceIsDrawnAnewOnceItsRevisionGoesUp) {
    MakeCamera({0, 4, -7}, {0, 0.5f, 0}, Hex(0xBFD8EA));
    SceneObject& o = world.CreateObject("Changing");
    auto mesh = std::make_shared<Mesh>(Mesh::Box(Vec3(1)));
    for (Vec3& v : mesh->vertices) v += Vec3(-2, 1, 0);
    o.AddComponent<MeshFilter>().mesh = mesh;
    Material m;
    m.color = Hex(0xD55E00);
    o.AddComponent<MeshRenderer>().SetMaterial(m);

    const ImageBuffer before = Render();
    EXPECT_TRUE(Vermilion(ColorAt(before, {-2, 1, -0.5f})));
    EXPECT_FALSE(Vermilion(ColorAt(before, {2, 1, -0.5f})));

    // Moved across, and a second box added in the middle: more triangles than the first upload.
    for (Vec3& v : mesh->vertices) v += Vec3(4, 0, 0);
    const Mesh extra = Mesh::Box(Vec3(1));
    const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    for (const Vec3& v : extra.vertices) mesh->vertices.push_back(v + Vec3(0, 1, 0));
    mesh->normals.insert(mesh->normals.end(), extra.normals.begin(), extra.normals.end());
    mesh->uv.insert(mesh->uv.end(), extra.uv.begin(), extra.uv.end());
    for (const std::uint32_t i : extra.indices) mesh->indices.push_back(base + i);
    ++mesh->revision;

    const ImageBuffer after = Render();
    EXPECT_FALSE(Vermilion(ColorAt(after, {-2, 1, -0.5f})));
    EXPECT_TRUE(Vermilion(ColorAt(after, {2, 1, -0.5f})));
    EXPECT_TRUE(Vermilion(ColorAt(after, {0, 1, -0.5f})));
}

}  // namespace
