// The world behind and under the stage: a camera's sky (a gradient from overhead through the
// horizon's hills down to the haze below) or its plain background colour, and the stage's
// surface patterns (a checker fixed in the world, darker sides) that a material asks for.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace renderer_sky_test {

// Colours far apart, so each part of the sky is told by its hue.
const Color kBackground = Hex(0x808080);
const Color kTop = Hex(0x1A33E6);
const Color kHorizon = Hex(0xF2F2F2);
const Color kBottom = Hex(0xE6331A);
const Color kHills = Hex(0x1ACC33);
const Color kFloor = Hex(0xD9D4CC);

class RendererSkyTest : public GlFixture {
protected:
    static constexpr Vec3 kEye{0, 5, 0};
    // Level, looking north.
    Camera& MakeSkyCamera(CameraClearFlags flags) {
        Camera& c = MakeCamera(kEye, kEye + Vec3(0, 0, 10), kBackground);
        c.clearFlags = flags;
        c.skyTopColor = kTop;
        c.skyHorizonColor = kHorizon;
        c.skyBottomColor = kBottom;
        c.backdropColor = kHills;
        return c;
    }
    // The colour seen along a way out of the eye.
    Color Along(const ImageBuffer& image, const Vec3& way) const { return ColorAt(image, kEye + glm::normalize(way) * 50.0f); }
    SceneObject& MakeBox(const char* name, const Vec3& position, const Vec3& scale, const Material& m) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetLocalScale(scale);
        o.AddComponent<MeshFilter>().SetMesh(Mesh::Box());
        o.AddComponent<MeshRenderer>().SetMaterial(m);
        return o;
    }
};

TEST_F(RendererSkyTest, TheSkyRunsFromItsTopColourOverheadThroughTheHillsToItsBottomColourBelow) {
    MakeSkyCamera(CameraClearFlags::Sky);
    const ImageBuffer image = Render();
    const Color top = ScreenPixel(image, kWidth / 2, kHeight - 1);
    const Color bottom = ScreenPixel(image, kWidth / 2, 0);
    const Color above = Along(image, {0, 0.1f, 1});  // just over the hills
    const Color hills = Along(image, {0, 0.004f, 1});
    // Up the screen the sky turns from the horizon's colour towards the top colour...
    EXPECT_GT(top.b - top.r, 0.4f) << "the top row leans to the top colour";
    EXPECT_GT(top.b - top.r, above.b - above.r + 0.2f) << "bluer higher up";
    EXPECT_GT(above.r, 0.55f) << "near the horizon, nearer the horizon's colour";
    // ... at the horizon stand the hills ...
    EXPECT_GT(hills.g, hills.r + 0.3f);
    EXPECT_GT(hills.g, hills.b + 0.3f);
    // ... and down the screen it leans to the bottom colour.
    EXPECT_GT(bottom.r - bottom.b, 0.1f);
    EXPECT_LT(bottom.g, 0.75f);
    for (const Color& c : {top, bottom, above, hills}) EXPECT_FALSE(Near(c, kBackground, 0.05f)) << "not the plain colour";
}

TEST_F(RendererSkyTest, APlainBackgroundColourFillsTheWholeBackground) {
    MakeSkyCamera(CameraClearFlags::SolidColor);
    const ImageBuffer image = Render();
    for (int y : {0, kHeight / 2, kHeight / 2 + 1, kHeight - 1})
        for (int x : {0, kWidth / 2, kWidth - 1}) EXPECT_TRUE(Near(ScreenPixel(image, x, y), kBackground, 1.0f / 255)) << x << ", " << y;
}

TEST_F(RendererSkyTest, TheSkyStaysBehindTheMeshes) {
    Material m;
    m.color = kFloor;
    MakeBox("Block", {0, 5, 6}, {2, 2, 1}, m);
    const Vec3 face{0, 5, 5.5f};
    MakeSkyCamera(CameraClearFlags::SolidColor);
    const Color plain = ColorAt(Render(), face);
    camera->clearFlags = CameraClearFlags::Sky;
    const Color withSky = ColorAt(Render(), face);
    EXPECT_TRUE(Near(withSky, plain, 1.0f / 255));
    EXPECT_FALSE(Near(plain, kBackground, 0.05f));
}

// A floor's top seen from above: neighbouring squares of the checker, and the bare colour where
// a material asks for none (a character's, say).
TEST_F(RendererSkyTest, AMaterialsCheckerDarkensEveryOtherSquareByItsShare) {
    struct Case {
        float pattern, patternScale, darker;  // the darker square's share of the lighter one's colour
    } cases[] = {{0, 1, 1}, {0.5f, 1, 0.5f}, {0.25f, 2, 0.75f}, {3, 1, 0}, {0.5f, 0, 1}};
    MakeCamera({0, 6, -3}, {0, 0, 0.5f}, kBackground);
    Material m;
    m.color = kFloor;
    SceneObject& floor = MakeBox("Floor", {0, -0.5f, 0}, {12, 1, 12}, m);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << ", squares of " << c.patternScale << " m");
        Material& own = floor.GetComponent<MeshRenderer>()->material();
        own.pattern = c.pattern;
        own.patternScale = c.patternScale;
        const ImageBuffer image = Render();
        const float s = c.patternScale > 0 ? c.patternScale : 1;
        const float a = Luma(ColorAt(image, {-0.5f * s, 0, 0.5f * s}));
        const float b = Luma(ColorAt(image, {0.5f * s, 0, 0.5f * s}));
        const float d = Luma(ColorAt(image, {0.5f * s, 0, -0.5f * s}));  // diagonal: like the first
        ASSERT_GT(std::max(a, b), 0.3f);
        EXPECT_NEAR(std::min(a, b) / std::max(a, b), c.darker, 0.03f);
        EXPECT_NEAR(d, a, 0.01f);
    }
}

TEST_F(RendererSkyTest, ASideShadeDarkensTheFacesThatDoNotFaceUp) {
    MakeCamera({0, 4, -8}, {0, 0, 0}, kBackground);
    Material plain, shaded;
    plain.color = shaded.color = kFloor;
    shaded.sideShade = 0.4f;
    MakeBox("Plain", {-2, -0.5f, 0}, {2, 1, 2}, plain);
    MakeBox("Shaded", {2, -0.5f, 0}, {2, 1, 2}, shaded);
    const ImageBuffer image = Render();
    const float plainSide = Luma(ColorAt(image, {-2, -0.5f, -1}));
    const float shadedSide = Luma(ColorAt(image, {2, -0.5f, -1}));
    EXPECT_NEAR(shadedSide / plainSide, 0.6f, 0.03f);
    EXPECT_NEAR(Luma(ColorAt(image, {2, 0, 0})), Luma(ColorAt(image, {-2, 0, 0})), 0.01f) << "the tops alike";
}

}  // namespace renderer_sky_test
