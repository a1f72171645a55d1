#include <gtest/gtest.h>

#include <vector>

#include "engine/ink/InkCanvas.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A 10 x 10 floor plane at the origin (uv 0..1 across it) with a 100 x 100 canvas.
class InkCanvasTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& floor = world.CreateObject("Floor");
    InkCanvas& canvas = Make();
    Brush red{{1, 0, 0, 1}, 1};

    InkCanvas& Make() {
        floor.AddComponent<MeshFilter>().SetMesh(Mesh::Plane(Vec2(10), 2));
        floor.AddComponent<MeshRenderer>();
        floor.SetActive(false);  // set the size before the canvas comes to life
        InkCanvas& c = floor.AddComponent<InkCanvas>();
        c.textureWidth = c.textureHeight = 100;
        c.maxBrushScale = 0.05f;  // radius 5 texels at brush scale 1
        floor.SetActive(true);
        return c;
    }
    Color Texel(int x, int y) { return canvas.texture().GetPixel(x, y); }
};

TEST_F(InkCanvasTest, PaintsTheTexelUnderTheWorldPointInTheBrushColour) {
    // World (2, 0, -3) is uv (0.7, 0.2): texel (70, 20).
    ASSERT_TRUE(canvas.Paint(red, {2, 0, -3}));
    EXPECT_EQ(Texel(70, 20), (Color{1, 0, 0, 1}));
    EXPECT_EQ(canvas.ColorAt({2, 0, -3}), (Color{1, 0, 0, 1}));
    // Within the radius painted, outside it not.
    EXPECT_EQ(Texel(73, 20), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Texel(77, 20), Color::Clear());
    EXPECT_EQ(Texel(20, 70), Color::Clear());
}

TEST_F(InkCanvasTest, APointOffTheSurfacePaintsTheClosestPlace) {
    // Above the floor and beyond its edge: the closest surface point is the edge at x = 5.
    ASSERT_TRUE(canvas.Paint(red, {8, 3, 0}));
    EXPECT_EQ(Texel(99, 50), (Color{1, 0, 0, 1}));
}

TEST_F(InkCanvasTest, FollowsTheObjectsTransform) {
    floor.transform().SetPosition({100, 0, 0});
    floor.transform().SetEulerAngles({0, 90, 0});
    // The same surface point, wherever the floor now lies.
    const Vec3 point = floor.transform().TransformPoint({2, 0, -3});
    ASSERT_TRUE(canvas.Paint(red, point));
    EXPECT_EQ(Texel(70, 20), (Color{1, 0, 0, 1}));
}

TEST_F(InkCanvasTest, BrushScaleSetsTheDiscAndIsKeptInRange) {
    Brush b{{0, 0, 1, 1}, 0.2f};  // radius 1 texel
    canvas.Paint(b, {0, 0, 0});
    EXPECT_EQ(Texel(50, 50), (Color{0, 0, 1, 1}));
    EXPECT_EQ(Texel(53, 50), Color::Clear());

    struct Case {
        float set, want;
    };
    for (const Case c : std::vector<Case>{{-1, 0}, {0.3f, 0.3f}, {2, 1}}) {
        b.SetScale(c.set);
        EXPECT_FLOAT_EQ(b.scale(), c.want);
    }
    Brush fromData;
    FromJson(fromData, Json::parse(R"({"color": "#00FF00", "scale": 7})"));
    EXPECT_FLOAT_EQ(fromData.scale(), 1.0f);
    EXPECT_EQ(fromData.color, (Color{0, 1, 0, 1}));
}

TEST_F(InkCanvasTest, ResetClearsAllPaint) {
    canvas.Paint(red, {0, 0, 0});
    canvas.Paint(red, {4, 0, 4});
    canvas.ResetPaint();
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 100; x += 7) ASSERT_EQ(Texel(x, y), Color::Clear());
}

TEST_F(InkCanvasTest, TheRendererShowsThePaintTexture) {
    auto* r = floor.GetComponent<MeshRenderer>();
    ASSERT_TRUE(r->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial()->texture, canvas.textureHandle());
    const auto before = canvas.texture().version();
    canvas.Paint(red, {0, 0, 0});
    EXPECT_GT(canvas.texture().version(), before);
}

TEST_F(InkCanvasTest, WithoutAMeshNothingIsPainted) {
    InkCanvas& bare = world.CreateObject("Bare").AddComponent<InkCanvas>();
    EXPECT_FALSE(bare.Paint(red, {0, 0, 0}));
    EXPECT_FALSE(bare.UVAt({0, 0, 0}).has_value());
}

TEST_F(InkCanvasTest, PaintsABoxFaceWhereTheBallTouches) {
    SceneObject& body = world.CreateObject("Body");
    body.AddComponent<MeshFilter>().SetMesh(Mesh::Box());
    InkCanvas& c = body.AddComponent<InkCanvas>();
    body.transform().SetPosition({0, 1, 0});
    const Vec3 hit{0.5f, 1.2f, 0.1f};  // on the +x face
    ASSERT_TRUE(c.Paint(red, hit));
    EXPECT_EQ(c.ColorAt(hit), (Color{1, 0, 0, 1}));
    EXPECT_EQ(c.ColorAt({-0.5f, 1.2f, 0.1f}), Color::Clear());  // the opposite face
}

}  // namespace
