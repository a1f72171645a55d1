// What the renderer spends on a frame: meshes of one shape and look go in one draw and look as
// they did one by one, the shadow map covers what the camera sees of the scene and not the
// world around it, and a render scale draws the scene smaller under a UI kept at full size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gl/CameraView.h"
#include "engine/gl/FrameScene.h"
#include "engine/gl/MeshCache.h"
#include "engine/gl/ScenePass.h"
#include "engine/gl/TextureCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace {

const Color kYardSky = Hex(0xBFD8EA);
const Color kYardFloor = Hex(0xD9D4CC);
const Color kYardStone = Hex(0x8A8580);

class RendererBatchTest : public GlFixture {
protected:
    void TearDown() override { renderer->SetRenderScale(1); }

    // A floor and a 5 x 6 grid of boxes on it, seen from behind and above. With `shared`, the
    // boxes share one mesh; otherwise each has its own copy of it.
    void MakeYard(bool shared) {
        MakeCamera({0, 6, -8}, {0, 0, 4}, kYardSky);
        MakeShape("Floor", Mesh::Plane(Vec2(30), 4), kYardFloor, {0, 0, 0});
        const auto one = std::make_shared<Mesh>(Mesh::Box(Vec3(0.8f)));
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 5; ++column) {
                SceneObject& o = world.CreateObject("Box");
                o.transform().SetPosition({-3.0f + 1.5f * static_cast<float>(column), 0.4f, 1.5f * static_cast<float>(row)});
                o.AddComponent<MeshFilter>().mesh = shared ? one : std::make_shared<Mesh>(*one);
                Material m;
                m.color = kYardStone;  // a material of each box's own, all of one colour
                o.AddComponent<MeshRenderer>().SetMaterial(m);
            }
    }
};

TEST_F(RendererBatchTest, ThirtyBoxesOfOneMeshAndColourTakeAFewDrawCalls) {
    MakeYard(true);
    Render();
    const gl::Renderer::Stats& stats = renderer->stats();
    EXPECT_EQ(stats.meshesDrawn, 31);
    EXPECT_EQ(stats.shadowCasters, 31);
    // The floor and the boxes, in the light's picture and lit: four calls, not 62.
    EXPECT_LE(stats.drawCalls, 4);
}

TEST_F(RendererBatchTest, BoxesDrawnTogetherLookAsWhenEachIsDrawnOnItsOwn) {
    MakeYard(false);
    const ImageBuffer apart = Render();
    const int apartCalls = renderer->stats().drawCalls;
    std::vector<SceneObject*> roots;
    for (const auto& root : world.roots()) roots.push_back(root.get());
    for (SceneObject* root : roots) world.Destroy(*root);
    world.FlushDestroyed();
    MakeYard(true);
    const ImageBuffer together = Render();
    ASSERT_GT(apartCalls, 30) << "each box its own draw";
    ASSERT_LE(renderer->stats().drawCalls, 4);

    int differing = 0, stonePixels = 0;
    for (int y = 0; y < together.height(); ++y)
        for (int x = 0; x < together.width(); ++x) {
            const Color a = apart.GetPixel(x, y), b = together.GetPixel(x, y);
            differing += Near(a, b, 2.0f / 255) ? 0 : 1;
            stonePixels += Near(b, kYardStone, 0.25f) && !Near(b, kYardFloor, 0.1f) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(stonePixels, 500) << "the boxes show";
}

// The light's picture of one camera's view: what it covers in clip space.
class ShadowCoverTest : public GlFixture {
protected:
    gl::MeshCache meshes;
    gl::TextureCache textures;
    gl::FrameScene scene;
    std::vector<std::shared_ptr<const Mesh>> kept;

    void SetUp() override {
        GlFixture::SetUp();
        kept.reserve(16);  // the scene's items point into it
    }
    void Add(const Mesh& mesh, const Vec3& at) {
        kept.push_back(std::make_shared<Mesh>(mesh));
        scene.meshes.push_back({&kept.back(), glm::translate(Mat4(1), at), nullptr, 0, 0, 0});
    }
    // A camera behind and above the start of a long stage, looking down it, as in play.
    static gl::CameraView View() {
        gl::CameraView v;
        v.eye = {0, 6, -8};
        const Vec3 forward = glm::normalize(Vec3(0, -4, 12));
        const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), forward));
        const Vec3 up = glm::cross(forward, right);
        v.forward = forward;
        v.right = right;
        v.up = up;
        v.cameraToWorld = Mat4(Vec4(right, 0), Vec4(up, 0), Vec4(forward, 0), Vec4(v.eye, 1));
        v.view = glm::inverse(v.cameraToWorld);
        v.fieldOfView = 60;
        v.aspect = 9.0f / 16;
        v.nearPlane = 0.3f;
        v.farPlane = 200;
        v.projection = glm::perspectiveLH_NO(glm::radians(v.fieldOfView), v.aspect, v.nearPlane, v.farPlane);
        v.viewProjection = v.projection * v.view;
        v.planes = gl::CameraView::PlanesOf(v.viewProjection);
        return v;
    }
    static Vec3 Clip(const Mat4& m, const Vec3& p) {
        const Vec4 c = m * Vec4(p, 1);
        return Vec3(c) / c.w;
    }
};

TEST_F(ShadowCoverTest, TheLightsPictureHoldsEveryCasterInViewAndNotTheWorldBesideIt) {
    Add(Mesh::Box(Vec3(12, 0.4f, 200)), {0, -0.2f, 90});  // the stage, far longer than the view
    const Vec3 inView[] = {{-4, 0.5f, 0}, {4, 1, 6}, {0, 1.5f, 14}, {-3, 1, 24}, {3, 2, 32}};
    for (const Vec3& p : inView) Add(Mesh::Box(Vec3(1)), p);
    // Out of the camera's view: beside the stage, and far behind the camera.
    const Vec3 beside(30, 1, 10), behind(0, 1, -70);
    Add(Mesh::Box(Vec3(1)), beside);
    Add(Mesh::Box(Vec3(1)), behind);

    gl::ScenePass pass(meshes, textures, 1024, 35);
    gl::ScenePass::Counters counters;
    pass.DrawShadows(scene, View(), 1, counters);
    const Mat4& light = pass.lightViewProjection();
    for (const Vec3& p : inView)
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 q = p + Vec3(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
            const Vec3 c = Clip(light, q);
            SCOPED_TRACE(testing::Message() << "caster at " << p.x << ", " << p.y << ", " << p.z);
            EXPECT_LE(std::max({std::abs(c.x), std::abs(c.y), std::abs(c.z)}), 1.0f);
        }
    for (const Vec3& p : {beside, behind}) {
        const Vec3 c = Clip(light, p);
        SCOPED_TRACE(testing::Message() << "out of view at " << p.x << ", " << p.y << ", " << p.z);
        EXPECT_GT(std::max(std::abs(c.x), std::abs(c.y)), 1.2f);
    }
    EXPECT_EQ(counters.shadowCasters, 6) << "the stage and the five in view";
}

TEST_F(ShadowCoverTest, NothingInViewDrawsNoShadowPicture) {
    Add(Mesh::Box(Vec3(1)), {0, 1, -70});  // behind the camera
    gl::ScenePass pass(meshes, textures, 1024, 35);
    gl::ScenePass::Counters counters;
    pass.DrawShadows(scene, View(), 1, counters);
    EXPECT_EQ(counters.drawCalls, 0);
}

// Render scales and the size each draws the scene at on the 180 x 320 target.
struct ScaleCase {
    float scale;
    int width, height;
};

class RenderScaleTest : public RendererBatchTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(RenderScaleTest, TheSceneIsDrawnAtTheScaledSizeAndTheUIAtTheFullSize) {
    const ScaleCase& c = GetParam();
    MakeYard(true);
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& box = world.CreateObject("Mark", &canvas);
    box.SetActive(false);
    UIRect& rect = box.AddComponent<UIRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(0);
    rect.sizeDelta = {31, 17};  // odd sizes: a scaled-up UI would blur its edges
    Image& image = box.AddComponent<Image>();
    image.color = {1, 0, 1, 1};
    box.SetActive(true);
    rect.SetAnchoredPosition({41, 251});

    renderer->SetRenderScale(c.scale);
    const ImageBuffer picture = Render();
    EXPECT_EQ(renderer->stats().sceneWidth, c.width);
    EXPECT_EQ(renderer->stats().sceneHeight, c.height);
    EXPECT_EQ(picture.width(), kWidth);
    EXPECT_EQ(picture.height(), kHeight);
    int inside = 0, outside = 0;
    for (int y = 249; y < 251 + 17 + 2; ++y)
        for (int x = 39; x < 41 + 31 + 2; ++x) {
            const bool in = x >= 41 && x < 41 + 31 && y >= 251 && y < 251 + 17;
            const bool magenta = Near(ScreenPixel(picture, x, y), image.color, 0.01f);
            (in ? inside : outside) += magenta ? 1 : 0;
        }
    EXPECT_EQ(inside, 31 * 17) << "every pixel of the mark in its colour";
    EXPECT_EQ(outside, 0) << "and none beside it";
    // The scene still fills the picture: the sky at the top, the floor low in the middle.
    EXPECT_TRUE(Near(ScreenPixel(picture, 10, kHeight - 3), kYardSky, 0.02f));
    EXPECT_FALSE(Near(ScreenPixel(picture, kWidth / 2, 20), kYardSky, 0.1f));
}

INSTANTIATE_TEST_SUITE_P(Scales, RenderScaleTest,
                         testing::Values(ScaleCase{1, 180, 320}, ScaleCase{0.5f, 90, 160}, ScaleCase{0.25f, 45, 80},
                                         ScaleCase{0.1f, 45, 80}));

}  // namespace
