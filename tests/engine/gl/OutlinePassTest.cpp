// The dark outline drawn round meshes whose material asks for one, as the characters' are: a
// thin dark ring between the body's colour and the light floor, none where the material has no
// outline, and the body itself still in its own lit colour. And a ragdoll's bones drawn each
// with its own shape.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/World.h"
#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace outline_pass_test {

const Color kSky = Hex(0xBFD8EA);
const Color kFloor = Hex(0xD9D4CC);
const Color kVermilion = Hex(0xD55E00);
const Color kOutline = Hex(0x1E1B24);

bool Dark(const Color& c) { return std::max({c.r, c.g, c.b}) < 0.25f; }
bool Body(const Color& c) { return c.r > 0.3f && c.r > 1.6f * c.g && c.r > 2.5f * c.b; }

// A vermilion torso (the character's rounded shape at its joint's size) standing on the floor,
// seen from behind and above as the match's camera sees a character.
class OutlinePassTest : public GlFixture {
protected:
    SceneObject* torso = nullptr;
    void SetUp() override {
        GlFixture::SetUp();
        MakeCamera({0, 3, -5}, {0, 0.8f, 0}, kSky);
        MakeShape("Floor", Mesh::Plane(Vec2(20), 4), kFloor, {0, 0, 0});
        torso = &MakeShape("Torso", Mesh::Rounded({0.8f, 1.2f, 0.8f}), kVermilion, {0, 0.8f, 0}, {0.8f, 1.2f, 0.8f});
    }
    Material& TorsoMaterial() { return torso->GetComponent<MeshRenderer>()->material(); }

    // Along the rows through the middle of the torso, from its centre out to each side: the
    // pixels between the last of the body's colour and the first of the floor's.
    struct Edge {
        int dark = 0;       // of those pixels, the dark ones
        int width = 0;      // how many there are
        bool found = false;
    };
    std::vector<Edge> EdgesOf(const ImageBuffer& image) const {
        std::vector<Edge> edges;
        const Vec3 centre = camera->WorldToScreenPoint({0, 0.8f, 0});
        const Vec3 top = camera->WorldToScreenPoint({0, 1.3f, 0});
        const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
        const int half = std::max(2, static_cast<int>(top.y - centre.y) / 2);
        for (int y = cy - half; y <= cy + half; ++y)
            for (const int step : {-1, 1}) {
                Edge e;
                int x = cx;
                while (x > 0 && x < kWidth - 1 && Body(ScreenPixel(image, x, y))) x += step;
                for (; x > 0 && x < kWidth - 1 && e.width < 12; x += step) {
                    const Color c = ScreenPixel(image, x, y);
                    if (Near(c, kFloor, 0.25f) && !Dark(c)) {
                        e.found = true;
                        break;
                    }
                    ++e.width;
                    e.dark += Dark(c);
                }
                edges.push_back(e);
            }
        return edges;
    }
};

TEST_F(OutlinePassTest, AThinDarkRingLiesBetweenTheBodyAndTheFloor) {
    TorsoMaterial().outline = kOutline;
    const ImageBuffer image = Render();
    const std::vector<Edge> edges = EdgesOf(image);
    ASSERT_GE(edges.size(), 6u);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(edges[i].found) << "the floor beside the body";
        EXPECT_GE(edges[i].dark, 1) << "a dark pixel at the body's edge";
        EXPECT_LE(edges[i].width, 3) << "thin";
    }
    // Where the outline goes, it is its own colour, not lit or shaded.
    bool seen = false;
    for (int y = 0; y < kHeight && !seen; ++y)
        for (int x = 0; x < kWidth && !seen; ++x) seen = Near(ScreenPixel(image, x, y), kOutline, 0.02f);
    EXPECT_TRUE(seen);
}

TEST_F(OutlinePassTest, AMaterialWithoutAnOutlineHasNoRing) {
    const ImageBuffer image = Render();
    for (const Edge& e : EdgesOf(image)) {
        ASSERT_TRUE(e.found);
        EXPECT_EQ(e.dark, 0);
    }
    int dark = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) dark += Dark(ScreenPixel(image, x, y));
    EXPECT_EQ(dark, 0) << "nothing is that dark without the outline";
}

TEST_F(OutlinePassTest, TheBodyInsideTheRingKeepsItsLitColour) {
    const ImageBuffer plain = Render();
    TorsoMaterial().outline = kOutline;
    const ImageBuffer outlined = Render();
    for (const Vec3& p : {Vec3(0, 0.8f, -0.4f), Vec3(0.2f, 1.1f, -0.3f), Vec3(-0.2f, 0.6f, -0.3f), Vec3(0, 1.35f, -0.1f)}) {
        SCOPED_TRACE(p.x + p.y);
        EXPECT_TRUE(Body(ColorAt(outlined, p)));
        EXPECT_TRUE(Near(ColorAt(outlined, p), ColorAt(plain, p), 0.01f));
    }
}

// A skinned model built from shapes draws each bone with its own shape where it has one, the
// shared bone shape where not.
TEST_F(OutlinePassTest, EachBoneIsDrawnWithItsOwnShape) {
    torso->SetActive(false);
    SceneObject& model = world.CreateObject("Ragdoll");
    SceneObject& boxBone = world.CreateObject("BoxBone");
    SceneObject& roundBone = world.CreateObject("RoundBone");
    boxBone.transform().SetPosition({-0.8f, 0.6f, 0});
    roundBone.transform().SetPosition({0.8f, 0.6f, 0});
    auto& skin = model.AddComponent<SkinnedMeshRenderer>();
    skin.boneMesh = Mesh::Builtin("Box");
    skin.boneMeshes = {nullptr, Mesh::Builtin("Rounded/1x1x1")};
    skin.bones = {Ref<SceneObject>(&boxBone), Ref<SceneObject>(&roundBone)};
    Material m;
    m.color = kVermilion;
    skin.SetMaterial(m);
    const ImageBuffer image = Render();
    // The box's upper outer corner is drawn; the sphere leaves its box's corner empty.
    EXPECT_TRUE(Body(ColorAt(image, {-0.8f - 0.45f, 1.05f, -0.5f})));
    EXPECT_FALSE(Body(ColorAt(image, {0.8f + 0.45f, 1.05f, -0.5f})));
    EXPECT_TRUE(Body(ColorAt(image, {0.8f, 0.6f, -0.5f})));
}

}  // namespace outline_pass_test
