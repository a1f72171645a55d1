#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    Camera& MakeCamera(const std::string& name, const std::string& tag) {
        SceneObject& o = world.CreateObject(name);
        o.SetTag(tag);
        return o.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldToScreenPointIsInPixelsFromTheBottomLeft) {
    Screen::Of(world).SetSize(1000, 500);
    Camera& cam = MakeCamera("Cam", "MainCamera");
    cam.fieldOfView = 90;  // tan(45) = 1: at depth d the screen is 2d high and 4d wide
    cam.transform().SetPosition({0, 1, -10});
    struct Case {
        Vec3 world;
        Vec3 screen;
    };
    // At depth 10 the view is 20 high and 40 wide, so x = 10 is a quarter of the width right of
    // the centre: 500 + 250 = 750. The third screen value is the depth, and dividing by a negative
    // one is what mirrors the last point.
    const std::vector<Case> cases = {
        {{0, 1, 0}, {500, 250, 10}},       // straight ahead: the centre
        {{10, 1, 0}, {750, 250, 10}},      // half-way to the right edge
        {{0, 11, 0}, {500, 500, 10}},      // the top edge
        {{-10, -9, 0}, {250, 0, 10}},      // the bottom, half-way to the left edge
        {{10, 6, -20}, {250, 125, -10}},   // behind: mirrored through the centre
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        const Vec3 s = cam.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
}

TEST_F(CameraTest, RotatedCameraAndTheWayBack) {
    Camera& cam = MakeCamera("Cam", "MainCamera");
    cam.transform().SetPosition({3, 2, 1});
    cam.transform().SetEulerAngles({20, 90, 0});  // looking along +x, tipped down
    const Vec3 p{12, 0.5f, 2};
    const Vec3 s = cam.WorldToScreenPoint(p);
    EXPECT_GT(s.z, 0);
    // The depth in s.z picks one point on the ray through the pixel; x and y alone would not be
    // enough to get back to p.
    const Vec3 back = cam.ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(world), nullptr);
    MakeCamera("Other", "Untagged");
    Camera& off = MakeCamera("Off", "MainCamera");
    off.SetEnabled(false);
    // A disabled camera is passed over even with the right tag, and without another candidate the
    // result is null.
    EXPECT_EQ(Camera::Main(world), nullptr);
    Camera& on = MakeCamera("On", "MainCamera");
    EXPECT_EQ(Camera::Main(world), &on);
    // An inactive object rules out its camera although the component itself is still enabled, so
    // the choice falls to the other one.
    on.sceneObject().SetActive(false);
    off.SetEnabled(true);
    EXPECT_EQ(Camera::Main(world), &off);
}

// The cameras enabled are kept in a list as they come and go; the answer is still the first in
// tree order, read with the tags and activity of the moment.
TEST_F(CameraTest, MainFollowsCamerasAsTheyComeGoAndMove) {
    Camera& a = MakeCamera("A", "MainCamera");
    Camera& b = MakeCamera("B", "MainCamera");
    EXPECT_EQ(Camera::Main(world), &a);
    a.sceneObject().SetTag("Untagged");
    EXPECT_EQ(Camera::Main(world), &b);
    Camera& c = MakeCamera("C", "MainCamera");
    c.transform().SetAsFirstSibling();  // enabled last, first in the tree
    EXPECT_EQ(Camera::Main(world), &c);
    world.Destroy(c.sceneObject());
    world.FlushDestroyed();
    EXPECT_EQ(Camera::Main(world), &b);
    world.Destroy(b);
    world.FlushDestroyed();
    EXPECT_EQ(Camera::Main(world), nullptr);
    a.sceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(world), &a);
}

TEST_F(CameraTest, ScreenDefaultsAndSafeArea) {
    Screen& s = Screen::Of(world);
    EXPECT_EQ(s.width(), 1080);
    EXPECT_EQ(s.height(), 1920);
    EXPECT_FLOAT_EQ(s.dpi(), 440);
    s.SetSafeArea({-10, 100, 2000, 1700});
    // The area is cut to the screen: the left edge moves from -10 to 0 and the right edge from
    // 1990 to 1080. Vertically, 100 to 1800 already fits in 1920.
    EXPECT_EQ(s.safeArea(), (Rect{0, 100, 1080, 1700}));
    s.SetSize(720, 1280);
    // A new size resets the safe area to the whole screen, so a custom area has to be set after
    // the size.
    EXPECT_EQ(s.safeArea(), (Rect{0, 0, 720, 1280}));
    s.SetSize(0, -5);
    EXPECT_EQ(s.width(), 1);
    EXPECT_EQ(s.height(), 1);
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera& cam = MakeCamera("Cam", "MainCamera");
    EXPECT_TRUE(cam.SeesLayer(0));
    EXPECT_TRUE(cam.SeesLayer(31));
    // Layer n is bit n of the mask, so this leaves layer 5 alone.
    cam.cullingMask = 1 << 5;
    EXPECT_TRUE(cam.SeesLayer(5));
    EXPECT_FALSE(cam.SeesLayer(0));
    // Layers run from 0 to 31, and one past the end counts as not seen.
    EXPECT_FALSE(cam.SeesLayer(32));
}

}  // namespace
