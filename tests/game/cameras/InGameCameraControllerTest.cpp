/*
 * Checks how the camera rig sets its follow cameras, priorities and culling mask through an
 * attempt. Most tests spawn the rig prefab in a fixture world, where the first enable reads the
 * authored places and the screen. Init then starts an attempt, UpdatePosition moves the follow
 * cameras, and the Show calls change which camera has the highest priority. The last two tests
 * build their own worlds, because they change project options that must be in place before the
 * world exists.
 */
#include "game/cameras/InGameCameraController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/game/cameras/CameraRigFixture.h"

using namespace engine;
using game::InGameCameraController;

namespace {

// The prefab's places for the two follow cameras, which also serve as their offsets from the
// player: for a player at z 10 the third-person camera belongs at (0, 12, -2).
constexpr Vec3 kTpsAuthored{0, 12, -12};
constexpr Vec3 kFpsAuthored{0, 1.7f, 0.2f};

// Dereferences the lookup unchecked, so it suits worlds whose project names a Player layer; the
// test that blanks that name does without it.
int PlayerLayer(const World& w) { return *w.project().LayerIndex("Player"); }

TEST(InGameCameraControllerFieldOfView, WidensForScreensTallerThanTheReference) {
    struct Case {
        float fov, width, height, expected;
    };
    // The expected angles follow 2 * atan(k * tan(fov / 2)), where k is height over width divided
    // by 1350 / 1080 = 1.25. At 1080x2400, k is 2.222 / 1.25 = 1.778, and 60 degrees becomes 2 *
    // atan(1.778 * 0.577) = 91.49. A k of 1 or less leaves the angle alone; a zero width would
    // make k infinite.
    const Case cases[] = {
        {60, 1080, 2400, 91.4928f},  // k = 1.778
        {60, 540, 1200, 91.4928f},   // only the proportion counts
        {60, 1080, 1920, 78.7802f},
        {40, 1080, 2400, 65.8104f},
        {60, 1080, 1350, 60},        // the reference itself
        {60, 1440, 1350, 60},        // wider
        {60, 2400, 1080, 60},        // landscape
        {60, 0, 1920, 60},           // no screen: left as authored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " from " + std::to_string(c.fov));
        EXPECT_NEAR(InGameCameraController::WidenedFieldOfView(c.fov, c.width, c.height), c.expected, 1e-3f);
    }
}

class TallScreenRigTest : public testing_support::CameraRigFixture {
protected:
    // The size must be set before SpawnRig, since the first enable widens the lenses from it.
    TallScreenRigTest() : CameraRigFixture(1080, 2400) {}
};

TEST_F(TallScreenRigTest, FirstEnableTakesTheAuthoredPlacesAndWidensTheFollowLensesOnce) {
    InGameCameraController& rig = SpawnRig();
    EXPECT_EQ(rig.offset, kTpsAuthored);
    EXPECT_EQ(rig.fpsOffset, kFpsAuthored);
    EXPECT_NEAR(rig.tpsCamera->fieldOfView, 91.4928f, 1e-3f);
    EXPECT_NEAR(rig.fpsCamera->fieldOfView, 91.4928f, 1e-3f);
    // The end shots keep their lenses.
    EXPECT_EQ(rig.resultCamera->resultCamera->fieldOfView, 60);

    // Moved by play, then switched off and on: nothing is taken or widened again.
    rig.UpdatePosition({0, 0, 30});
    // A second enable that took the places again would read the moved camera, at z 18, as the
    // offset, and a second widening would push 91.5 degrees to about 122.6.
    rig.SetEnabled(false);
    rig.SetEnabled(true);
    EXPECT_EQ(rig.offset, kTpsAuthored);
    EXPECT_NEAR(rig.tpsCamera->fieldOfView, 91.4928f, 1e-3f);
}

class CameraRigTest : public testing_support::CameraRigFixture {
protected:
    // Initialised after the base class, so the world and its screen size are ready. GoogleTest
    // builds a new fixture for each test, so priorities and masks do not carry over.
    InGameCameraController& rig = SpawnRig();
};

TEST_F(CameraRigTest, FollowCamerasTrackHeightAndProgressButNotTheSideways) {
    rig.Init();
    EXPECT_EQ(rig.tpsCamera->transform().position(), kTpsAuthored);
    EXPECT_EQ(rig.fpsCamera->transform().position(), kFpsAuthored);
    const Vec3 players[] = {{0, 0, 10}, {3, 0, 10}, {-5, 0, 10}, {2, 1.5f, 40}};
    for (const Vec3& p : players) {
        SCOPED_TRACE(testing::PrintToString(std::vector<float>{p.x, p.y, p.z}));
        rig.UpdatePosition(p);
        // The player's x is left out: the last row, (2, 1.5, 40), puts the third-person camera at
        // (0, 13.5, 28).
        EXPECT_EQ(rig.tpsCamera->transform().position(), Vec3(0, p.y, p.z) + kTpsAuthored);
        EXPECT_EQ(rig.fpsCamera->transform().position(), Vec3(0, p.y, p.z) + kFpsAuthored);
    }
    // A new attempt puts them back at their authored places.
    rig.Init();
    EXPECT_EQ(rig.tpsCamera->transform().position(), kTpsAuthored);
}

TEST_F(CameraRigTest, PrioritiesThroughAnAttemptAndTheShotsAboveTheFollowCameras) {
    SceneObject& body = Body("PlayerBody", {0, 0, 20});
    // The targets must be set before the shots are shown; without a Player, ShowResultCamera logs
    // an error and leaves the priority at 10.
    rig.resultCamera->Player = &body;
    rig.resultCamera->resultCamera->lookAt = &body;
    rig.SetBeforeResultCameraTarget(body, true);
    struct Step {
        const char* what;
        std::function<void()> act;
        int tps, fps, before, result;
        VirtualCamera* live;
    };
    VirtualCamera* const tps = rig.tpsCamera.Get();
    VirtualCamera* const before = rig.beforeResultCamera->resultCamera.Get();
    VirtualCamera* const result = rig.resultCamera->resultCamera.Get();
    // The steps run in order on one rig, so each row starts from what the previous one left. The
    // before-result camera keeps its 290 under the result shot's 300, and the final Init has to
    // bring both back to 10, or an old shot would outrank the follow cameras.
    const std::vector<Step> steps = {
        {"init", [&] { rig.Init(); }, 200, 100, 10, 10, tps},
        {"run", [&] { rig.ShowRunCamera(); }, 200, 100, 10, 10, tps},
        {"before-result", [&] { rig.ShowBeforeResultCamera(true); }, 200, 100, 290, 10, before},
        {"result", [&] { rig.ShowResultCamera(); }, 200, 100, 290, 300, result},
        {"next attempt", [&] { rig.Init(); }, 200, 100, 10, 10, tps},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        Frames(1);
        EXPECT_EQ(rig.tpsCamera->priority, s.tps);
        EXPECT_EQ(rig.fpsCamera->priority, s.fps);
        EXPECT_EQ(before->priority, s.before);
        EXPECT_EQ(result->priority, s.result);
        EXPECT_EQ(rig.loseCamera->resultCamera->priority, 10);
        EXPECT_EQ(Live(), s.live);
    }
}

TEST_F(CameraRigTest, CullingMaskShowsThePlayerInThirdPersonOnly) {
    const int layer = PlayerLayer(world);
    const std::int32_t other = std::int32_t{1} << 3;
    struct Case {
        bool isTpsCamera;
        std::int32_t mask;
        bool seesPlayer;
    };
    // Third person has to add the player's bit to a mask lacking it; first person has to clear it,
    // or leave it clear when the mask is 0.
    const Case cases[] = {
        {true, -1, true}, {true, other, true}, {false, -1, false}, {false, other | (1 << layer), false}, {false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.isTpsCamera ? "third" : "first") + " person, mask " + std::to_string(c.mask));
        rig.isTpsCamera = c.isTpsCamera;
        rig.mainCamera->cullingMask = c.mask;
        rig.Init();
        EXPECT_EQ(rig.mainCamera->SeesLayer(layer), c.seesPlayer);
        // Every other layer stays as it was.
        EXPECT_EQ(rig.mainCamera->cullingMask & ~(1 << layer), c.mask & ~(1 << layer));
    }
}

TEST_F(CameraRigTest, FirstPersonStartHandsTheRunToTheThirdPersonCameraWithThePlayerDrawn) {
    rig.isTpsCamera = false;
    rig.Init();
    Frames(1);
    EXPECT_EQ(rig.tpsCamera->priority, 100);
    EXPECT_EQ(rig.fpsCamera->priority, 200);
    EXPECT_EQ(Live(), rig.fpsCamera.Get());
    EXPECT_FALSE(rig.mainCamera->SeesLayer(PlayerLayer(world)));

    // The first-person camera has to drop from 200 to 100 for the third-person one to win, and the
    // player's layer must return with the switch, or the view would follow an undrawn body.
    rig.ShowRunCamera();
    Frames(1);
    EXPECT_EQ(rig.fpsCamera->priority, 100);
    EXPECT_EQ(Live(), rig.tpsCamera.Get());
    EXPECT_TRUE(rig.mainCamera->SeesLayer(PlayerLayer(world)));
}

TEST_F(CameraRigTest, TheThirdPersonShotFramesThePlayerLowAndThePathAhead) {
    rig.Init();
    Camera& camera = *rig.mainCamera;
    const float height = 1920;
    for (const float x : {-4.0f, 0.0f, 4.0f}) {
        SCOPED_TRACE("player at x " + std::to_string(x));
        const Vec3 player{x, 0, 12};
        rig.UpdatePosition(player);
        Frames(1);
        // The screen points below mean something only once the main camera has reached the follow
        // camera, so a mismatch ends the test here.
        ASSERT_EQ(camera.transform().position(), rig.tpsCamera->transform().position());
        for (const float y : {0.0f, 1.0f, 1.8f}) {  // feet, body, head
            const Vec3 s = camera.WorldToScreenPoint(player + Vec3(0, y, 0));
            EXPECT_GT(s.z, 0);
            EXPECT_GT(s.x, 0);
            EXPECT_LT(s.x, 1080);
            EXPECT_GT(s.y, 0);
            EXPECT_LT(s.y, height / 3) << "at height " << y;
        }
        // Screen y grows upwards: the body has to stay below 640 of 1920, and a point 25 units
        // ahead above that line.
        const Vec3 ahead = camera.WorldToScreenPoint({0, 0, player.z + 25});
        EXPECT_GT(ahead.z, 0);
        EXPECT_GT(ahead.y, height / 3);
        EXPECT_LT(ahead.y, height);
    }
}

TEST(InGameCameraControllerLayers, AProjectWithoutThePlayerLayerIsReportedAndTheMaskKept) {
    auto options = testing_support::TestOptions();
    // The name is blanked, not erased, so the other layers keep their indices.
    for (std::string& name : options.project.layers)
        if (name == "Player") name.clear();
    World world(std::move(options));
    auto prefab = world.resources().Load<Prefab>("prefabs/CameraRig");
    auto& rig = *world.Instantiate(prefab->root()).GetComponent<InGameCameraController>();
    // First person is the telling case, as it would clear a bit: with all bits set, clearing a
    // wrong one would leave a mask other than -1.
    rig.isTpsCamera = false;
    rig.mainCamera->cullingMask = -1;
    LogCapture log;
    rig.Init();
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "InGameCameraController on 'CameraRig': the project has no layer \"Player\""));
    EXPECT_EQ(rig.mainCamera->cullingMask, -1);
    EXPECT_EQ(rig.tpsCamera->priority, 100);
}

// Stands for the match controller: its own first-enabled step sets up an attempt at once.
class AttemptAtFirstEnable : public Component {
public:
    Ref<InGameCameraController> rig;
    // Declaring the field lets the scene text fill rig from the path "Scene/Rig"; without a rig,
    // OnEnable does nothing.
    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("rig", &AttemptAtFirstEnable::rig);
    }
    void OnEnable() override {
        if (rig) rig->Init();
    }
};

TEST(InGameCameraControllerOrder, ItsFirstEnableRunsBeforeTheMatchControllersWhereverBothSit) {
    TypeRegistry::Get().Register<AttemptAtFirstEnable>("CameraTestAttemptAtFirstEnable");
    const std::string controller = R"({"name": "Controller", "components": [{"type": "CameraTestAttemptAtFirstEnable", "rig": "Scene/Rig"}]})";
    const std::string rig = R"({"name": "Rig", "prefab": "prefabs/CameraRig"})";
    struct Case {
        const char* what;
        bool controllerFirst;
        bool projectOrder;
        Vec3 tpsAfterLoad;
    };
    const Case cases[] = {
        {"controller first in the file", true, true, kTpsAuthored},
        {"controller last in the file", false, true, kTpsAuthored},
        // The setting is what does it: without it the controller runs first and the rig has
        // not yet read its cameras, so the attempt puts them at the origin.
        {"no execution order", true, false, Vec3(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto options = testing_support::TestOptions();
        // Guards the third row: were the setting absent from the test project, erasing it would
        // change nothing.
        ASSERT_EQ(options.project.ExecutionOrderOf("InGameCameraController"), -100);
        if (!c.projectOrder) options.project.executionOrder.erase("InGameCameraController");
        World world(std::move(options));
        const std::string children = c.controllerFirst ? controller + "," + rig : rig + "," + controller;
        auto roots = SceneLoader(world).ParseScene(R"({"objects": [{"name": "Scene", "children": [)" + children + "]}]}",
                                                   "order.json");
        ASSERT_EQ(roots.size(), 1u);
        SceneObject& scene = world.Attach(std::move(roots[0]));
        const auto* cameraRig = scene.transform().Find("Rig")->sceneObject().GetComponent<InGameCameraController>();
        // Read straight after Attach with no frame stepped, so the position is what the
        // first-enabled steps left behind.
        EXPECT_EQ(cameraRig->tpsCamera->transform().position(), c.tpsAfterLoad);
    }
}

}  // namespace
