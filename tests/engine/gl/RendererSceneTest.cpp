/*
 * Draws a small scene offscreen and judges it by the colours found where chosen world points land
 * in the picture, or by how many pixels are red. SetUp builds the camera, floor and pillar; a test
 * then changes the scene or camera and calls Render again, so each picture shows the state at that
 * call. Expected brightness comes from one formula, ambient + (1 - ambient) * the sun's share, and
 * shadow points are worked out from the default sun's direction.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/gl/DirectionalLight.h"
#include "engine/scene/World.h"
#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace {

const Color kSky = Hex(0xBFD8EA);
const Color kFloor = Hex(0xD9D4CC);
const Color kRed = Hex(0xD55E00);
// The default sun's way; a point of the pillar's centre line at height h shadows the floor at
// h / 0.85 along it.
const Vec3 kSun = glm::normalize(Vec3(0.3f, -0.85f, 0.45f));

Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A grey floor and a red pillar on it, seen from behind and above.
class RendererSceneTest : public GlFixture {
protected:
    SceneObject* pillar = nullptr;
    // The base SetUp has to run first, as the camera and shapes are built on what the fixture
    // prepares.
    void SetUp() override {
        GlFixture::SetUp();
        MakeCamera({0, 4, -7}, {0, 0.5f, 0}, kSky);
        MakeShape("Floor", Mesh::Plane(Vec2(20), 4), kFloor, {0, 0, 0});
        // Centred at height 1 and 2 high, the pillar stands exactly on the floor, with its front
        // face at z = -0.25. Tests sample at -0.26, just in front of it.
        pillar = &MakeShape("Pillar", Mesh::Box(), kRed, {0, 1, 0}, {0.5f, 2, 0.5f});
    }
    // Follows the sun's ray from p until its height is 0. For (0, 1.5, 0) the ray is stretched by
    // 1.5 / 0.85 = 1.76 and lands near (0.53, 0, 0.79), well clear of the pillar's half width of
    // 0.25. It always uses the default sun, even in a test that sets another light.
    static Vec3 ShadowOf(const Vec3& p) { return p + kSun * (p.y / -kSun.y); }
    int CountRed(const ImageBuffer& image) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const Color c = image.GetPixel(x, y);
                // Adds 1 where all three conditions hold. The ratios pick out the hue: the
                // pillar's lit front, about (0.58, 0.26, 0), passes, while the floor's (0.85,
                // 0.83, 0.80) fails because its red is not 2.5 times its blue.
                n += c.r > 0.4f && c.r > 2.5f * c.b && c.r > 1.6f * c.g;
            }
        return n;
    }
};

TEST_F(RendererSceneTest, ALitRedPillarStandsOnTheGreyFloorWithItsShadowBesideIt) {
    const ImageBuffer image = Render();
    ASSERT_EQ(image.width(), kWidth);
    ASSERT_EQ(image.height(), kHeight);
    EXPECT_EQ(renderer->stats().cameras, 1);

    const Color front = ColorAt(image, {0, 1, -0.26f});
    EXPECT_GT(front.r, 0.45f);
    EXPECT_GT(front.r, 2.5f * front.b) << "the pillar reads as red";

    // The floor in the sun: its colour times ambient + (1 - ambient) * the sun's height.
    const Color lit = ColorAt(image, {-2, 0, 1});
    // The sun's height is 0.85 / 1.007 = 0.84, so the floor is expected at 0.45 + 0.55 * 0.84 =
    // 0.91 of its own colour.
    EXPECT_TRUE(Near(lit, Scaled(kFloor, 0.45f + 0.55f * -kSun.y), 0.04f));

    // The pillar's shadow on the floor keeps the ambient share: darker, never black.
    const Color shadow = ColorAt(image, ShadowOf({0, 1.5f, 0}));
    EXPECT_TRUE(Near(shadow, Scaled(kFloor, 0.45f), 0.05f));
    // Full shadow leaves 0.45 / 0.91, about 0.49 of the lit floor, which lies between the two
    // bounds of a third and 0.7.
    EXPECT_LT(Luma(shadow), 0.7f * Luma(lit));
    EXPECT_GE(Luma(shadow), Luma(lit) / 3);

    // Above the horizon is the camera's background.
    EXPECT_TRUE(Near(ScreenPixel(image, kWidth / 2, kHeight - 4), kSky, 0.01f));
}

TEST_F(RendererSceneTest, ASceneLightSetsTheSunAmbientAndShadows) {
    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetForward({0, -1, 0});  // straight down: the shadow hides under the pillar
    auto& light = sun.AddComponent<gl::DirectionalLight>();
    light.ambient = 0.5f;
    const ImageBuffer image = Render();
    // Under an overhead sun the floor gets 0.5 + 0.5 * 1 = 1, so its colour is compared unscaled.
    EXPECT_TRUE(Near(ColorAt(image, ShadowOf({0, 1.5f, 0})), kFloor, 0.03f)) << "no shadow where the default sun casts one";
    // The pillar's front faces away from a sun overhead: ambient only.
    EXPECT_TRUE(Near(ColorAt(image, {0, 1, -0.26f}), Scaled(kRed, 0.5f), 0.04f));
}

TEST_F(RendererSceneTest, TheCullingMaskLeavesOutLayersAndTheirShadows) {
    const int character = *world.project().LayerIndex("Character");
    pillar->SetLayer(character);
    struct Case {
        const char* name;
        int mask;
        bool seen;
    };
    // The shift binds tighter than the bitwise or, so the second mask holds the pillar's layer and
    // layer 0. Layer 0 has to stay because the floor is sampled for the shadow; -1 has every bit
    // set.
    const Case cases[] = {{"every layer", -1, true},
                          {"its layer only", 1 << character | 1, true},
                          {"all but its layer", ~(1 << character), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->cullingMask = c.mask;
        const ImageBuffer image = Render();
        EXPECT_EQ(CountRed(image) > 100, c.seen);
        const float shadowLuma = Luma(ColorAt(image, ShadowOf({0, 1.5f, 0})));
        // Pillar and shadow must come and go together: a layer left out of the picture may not go
        // on darkening the floor.
        EXPECT_EQ(shadowLuma < 0.7f * Luma(ColorAt(image, {-2, 0, 1})), c.seen);
    }
}

TEST_F(RendererSceneTest, ANarrowerFieldOfViewShowsThePillarLarger) {
    camera->fieldOfView = 60;
    const int wide = CountRed(Render());
    camera->fieldOfView = 30;
    const int narrow = CountRed(Render());
    // The area grows with the square of tan(fov / 2): (tan 30 / tan 15)^2 = 4.6.
    ASSERT_GT(wide, 50);
    EXPECT_NEAR(static_cast<float>(narrow) / static_cast<float>(wide), 4.6f, 0.6f);
}

TEST_F(RendererSceneTest, ADisabledRendererOrAnInactiveObjectIsNotDrawn) {
    pillar->GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_LT(CountRed(Render()), 5);
    // Enabled again before the object is switched off, so that each switch is tested alone.
    pillar->GetComponent<MeshRenderer>()->SetEnabled(true);
    pillar->SetActive(false);
    EXPECT_LT(CountRed(Render()), 5);
    pillar->SetActive(true);
    EXPECT_GT(CountRed(Render()), 100);
}

TEST_F(RendererSceneTest, BlendedThingsDrawInSortingOrderWhicheverComesFirst) {
    pillar->SetActive(false);
    // Two see-through squares at the same place, facing the camera.
    auto square = [&](const char* name, const Color& c) -> Renderer& {
        // An alpha of 0.9 makes the squares blend, and their shared position means distance cannot
        // decide which is drawn later.
        SceneObject& o = MakeShape(name, Mesh::Box(Vec3(2, 2, 0.01f)), c, {0, 1, 0});
        return *o.GetComponent<MeshRenderer>();
    };
    Renderer& green = square("Green", {0, 1, 0, 0.9f});
    Renderer& blue = square("Blue", {0, 0, 1, 0.9f});
    // Green is created first in both rounds, so creation order alone could satisfy only one of
    // them.
    for (const bool greenOnTop : {true, false}) {
        SCOPED_TRACE(greenOnTop ? "green later" : "blue later");
        green.sortingOrder = greenOnTop ? 1 : 0;
        blue.sortingOrder = greenOnTop ? 0 : 1;
        const Color c = ColorAt(Render(), {0, 1, -0.1f});
        // The later square keeps about 0.9 of its colour and lets about 0.1 of the earlier one
        // through, roughly 0.9 against 0.09 before lighting, so the larger channel tells which
        // came last.
        EXPECT_EQ(c.g > c.b, greenOnTop) << c.g << " " << c.b;
    }
}

TEST_F(RendererSceneTest, AnUnknownSortingLayerIsReportedOnceAndDrawsAsDefault) {
    pillar->GetComponent<MeshRenderer>()->sortingLayerName = "Nope";
    // Capturing starts before the first Render, where the warning is due; the second Render would
    // raise the count to 2 if it were repeated every frame.
    const LogCapture log;
    const int red = CountRed(Render());
    Render();
    EXPECT_GT(red, 100);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the sorting layer 'Nope' is not one of the renderer's; it draws as 'Default'"));
}

TEST_F(RendererSceneTest, LinesAndParticlesAreDrawnInTheirColours) {
    pillar->SetActive(false);
    SceneObject& lineObject = world.CreateObject("Line");
    auto& line = lineObject.AddComponent<LineRenderer>();
    // Raised 0.05 above the floor, so that the two surfaces do not compete for the same depth.
    line.SetPositions({{-2, 0.05f, -2}, {2, 0.05f, -2}});
    line.startWidth = line.endWidth = 0.4f;
    // Both ends have the same colour, so any point along the line can be sampled.
    line.colorGradient = Gradient::Between({0, 0.8f, 0, 1}, {0, 0.8f, 0, 1});

    SceneObject& sparks = world.CreateObject("Sparks");
    auto& system = sparks.AddComponent<ParticleSystem>();
    // Stopped before the particle is set by hand, so that the system's own emission does not mix
    // with it.
    system.Stop(true, true);
    Particle p;
    p.position = {0, 1.5f, 0};
    p.color = {0, 0, 1, 1};
    p.size = 0.8f;
    system.SetParticles({p});

    const ImageBuffer image = Render();
    // Line and particle are compared with their plain colours, without the sun or ambient factor
    // used for the meshes.
    EXPECT_TRUE(Near(ColorAt(image, {0.5f, 0.05f, -2}), {0, 0.8f, 0, 1}, 0.05f));
    EXPECT_TRUE(Near(ColorAt(image, {0, 1.5f, 0}), {0, 0, 1, 1}, 0.05f));
    EXPECT_EQ(renderer->stats().lines, 1);
    EXPECT_EQ(renderer->stats().particleSystems, 1);
}

}  // namespace
