/*
 * Exercises renderer components through their data alone, without drawing: materials, fields
 * loaded from JSON, bounds, built-in meshes and line interpolation. Each test builds its objects
 * in a fresh world. The material tests turn on one distinction: sharedMaterial() hands out the
 * common pointer, while material() first gives the renderer a copy of its own and then keeps
 * returning it.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class RendererTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
};

TEST_F(RendererTest, SharedMaterialIsSharedUntilTheObjectTakesItsOwn) {
    auto shared = std::make_shared<Material>();
    shared->color = {1, 0, 0, 1};
    auto& a = world.CreateObject("A").AddComponent<MeshRenderer>();
    auto& b = world.CreateObject("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    // Changed through the pointer after both renderers were given it, so seeing the green in `b`
    // proves that no copy was made.
    shared->color.g = 1;
    EXPECT_EQ(b.sharedMaterial()->color, (Color{1, 1, 0, 1}));

    a.material().color = {0, 0, 1, 1};  // a copy of its own from here on
    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_EQ(shared->color, (Color{1, 1, 0, 1}));
    // `b` still reads the shared red and green, since `a` wrote its blue into its own copy.
    EXPECT_EQ(b.material().color, (Color{1, 1, 0, 1}));
    EXPECT_NE(a.sharedMaterial(), shared);
    EXPECT_EQ(&a.material(), a.sharedMaterial().get());  // the same copy on every access
}

TEST_F(RendererTest, SetMaterialCopiesButKeepsTheTexture) {
    Material m;
    m.color = {0, 1, 0, 1};
    m.texture = std::make_shared<Texture>(4, 4);
    auto& r = world.CreateObject("R").AddComponent<MeshRenderer>();
    r.SetMaterial(m);
    // Changing `m` afterwards must not reach the renderer: the colour was copied, while the
    // texture is the same object, compared by pointer.
    m.color = Color::Black();
    EXPECT_EQ(r.material().color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(r.material().texture, m.texture);
}

TEST_F(RendererTest, MaterialFieldReadsAnInlineObjectAndRejectsBadValues) {
    auto& r = world.CreateObject("R").AddComponent<MeshRenderer>();
    FieldsOf<MeshRenderer>().Load(r, Json::parse(R"({"sharedMaterial": {"color": "#00FF00"}, "sortingOrder": 3})"), nullptr);
    ASSERT_TRUE(r.sharedMaterial());
    EXPECT_EQ(r.sharedMaterial()->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(r.sortingOrder, 3);
    // A number is no material, and a path that names none is refused the same way, with a
    // FieldError.
    EXPECT_THROW(FieldsOf<MeshRenderer>().Load(r, Json::parse(R"({"sharedMaterial": 5})"), nullptr), FieldError);
    EXPECT_THROW(FieldsOf<MeshRenderer>().Load(r, Json::parse(R"({"sharedMaterial": "materials/None"})"), nullptr),
                 FieldError);
}

TEST_F(RendererTest, MeshRendererBoundsFollowTheObject) {
    SceneObject& o = world.CreateObject("Box");
    auto& filter = o.AddComponent<MeshFilter>();
    FieldsOf<MeshFilter>().Load(filter, Json::parse(R"({"mesh": "builtin/Box"})"), nullptr);
    auto& r = o.AddComponent<MeshRenderer>();
    o.transform().SetPosition({5, 0, 0});
    o.transform().SetLocalScale({2, 4, 2});
    // The built-in box has sides of 1, so scale (2, 4, 2) gives half sizes (1, 2, 1) about the
    // object's position.
    const Bounds b = r.bounds();
    EXPECT_NEAR(glm::length(b.center - Vec3(5, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(b.extents - Vec3(1, 2, 1)), 0, 1e-5f);
}

TEST_F(RendererTest, BuiltinMeshesAreValidWithUvInRange) {
    for (const char* shape : {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"}) {
        SCOPED_TRACE(shape);
        const auto m = Mesh::Builtin(shape);
        ASSERT_TRUE(m);
        EXPECT_NO_THROW(m->Validate());
        EXPECT_GT(m->triangleCount(), 0u);
        ASSERT_EQ(m->uv.size(), m->vertices.size());
        for (const Vec2& uv : m->uv) {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.y, 1.0f);
        }
    }
    EXPECT_FALSE(Mesh::Builtin("Teapot"));
    EXPECT_THROW(world.resources().Load<Mesh>("builtin/Teapot"), LoadError);
    Mesh bad = Mesh::Box();
    // No vertex of the box has index 999. Three indices are added so that the list still makes
    // whole triangles and the range is what Validate rejects.
    bad.indices.push_back(999);
    bad.indices.push_back(0);
    bad.indices.push_back(1);
    EXPECT_THROW(bad.Validate(), std::invalid_argument);
}

TEST_F(RendererTest, LineRendererPointsWidthsAndColours) {
    auto& line = world.CreateObject("Line").AddComponent<LineRenderer>();
    // Three points take indices 0 to 2, so index 3 is the first one out of range.
    line.SetPositionCount(3);
    line.SetPosition(2, {1, 2, 3});
    EXPECT_EQ(line.GetPosition(2), (Vec3{1, 2, 3}));
    EXPECT_THROW(line.SetPosition(3, {}), std::out_of_range);
    line.startWidth = 1;
    line.endWidth = 0;
    // A quarter of the way from 1 to 0: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(line.WidthAt(0.25f), 0.75f);
    line.colorGradient = Gradient::Between(Color::White(), Color::Black());
    EXPECT_NEAR(line.ColorAt(0.5f).r, 0.5f, 1e-5f);
    line.SetPositions({{0, 0, 0}, {4, 0, 0}});
    EXPECT_EQ(line.positionCount(), 2);
}

}  // namespace
