#include <gtest/gtest.h>

#include "engine/ink/InkCanvas.h"
#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace {

const Color kFloor = Hex(0xD9D4CC);
const Color kBlue = Hex(0x56B4E9);

// A 20 x 20 floor with a 256 x 256 paint canvas, seen from above and behind.
class RendererInkTest : public GlFixture {
protected:
    InkCanvas* ink = nullptr;
    void SetUp() override {
        GlFixture::SetUp();
        MakeCamera({0, 6, -6}, {0, 0, 1}, Hex(0xBFD8EA));
        SceneObject& floor = MakeShape("Floor", Mesh::Plane(Vec2(20), 4), kFloor, {0, 0, 0});
        floor.SetActive(false);
        ink = &floor.AddComponent<InkCanvas>();
        ink->textureWidth = ink->textureHeight = 256;
        ink->maxBrushScale = 0.05f;  // 1 m of the floor, 12.8 texels, at brush scale 1
        floor.SetActive(true);
    }
};

TEST_F(RendererInkTest, AStrokeShowsInItsColourAndOnlyItsRegionIsSentAgain) {
    const Vec3 spot{-1, 0, 2}, elsewhere{2, 0, 4};
    ImageBuffer before = Render();
    EXPECT_EQ(renderer->stats().texelsUploaded, 256u * 256u) << "the whole canvas, the first time";
    const Color unpainted = ColorAt(before, spot);
    EXPECT_GT(unpainted.r, unpainted.b);

    ASSERT_TRUE(ink->Paint(Brush(kBlue, 1), spot));
    const ImageBuffer after = Render();
    const Color painted = ColorAt(after, spot);
    EXPECT_GT(painted.b, painted.r + 0.2f) << "the paint shows, lit like the floor";
    EXPECT_TRUE(Near(ColorAt(after, elsewhere), ColorAt(before, elsewhere), 0.01f));
    const auto texels = renderer->stats().texelsUploaded;
    EXPECT_GT(texels, 0u);
    EXPECT_LE(texels, 27u * 27u) << "a disc of radius 12.8 texels fits in 27 x 27";

    Render();
    EXPECT_EQ(renderer->stats().texelsUploaded, 0u) << "nothing new, nothing sent";

    ink->ResetPaint();
    const ImageBuffer reset = Render();
    EXPECT_TRUE(Near(ColorAt(reset, spot), unpainted, 0.01f));
}

// Plain boxes drawn before and after the painted floor (nearest first) keep their own colour,
// and the floor its paint, whichever of the lit shader's two forms drew the mesh before.
TEST_F(RendererInkTest, PlainMeshesBeforeAndAfterThePaintedFloorKeepTheirColour) {
    const Color red = Hex(0xD55E00);
    MakeShape("Near box", Mesh::Box(Vec3(1)), red, {-2, 0.5f, -1});
    MakeShape("Far box", Mesh::Box(Vec3(1)), red, {2, 0.5f, 6});
    const Vec3 spot{-1, 0, 2};
    ASSERT_TRUE(ink->Paint(Brush(kBlue, 1), spot));
    const ImageBuffer image = Render();
    EXPECT_GT(ColorAt(image, spot).b, ColorAt(image, spot).r + 0.2f) << "the paint shows";
    for (const Vec3& top : {Vec3(-2, 1, -1), Vec3(2, 1, 6)}) {
        const Color c = ColorAt(image, top);
        EXPECT_GT(c.r, c.b + 0.3f) << "a plain box's top at " << top.x << ", " << top.z << " is red, not white or paint";
    }
}

}  // namespace
