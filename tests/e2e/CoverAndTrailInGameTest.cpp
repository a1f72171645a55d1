// The in-game camera hiding the stage's blocks in front of the player, and the player's trail,
// on the real InGame scene and stage 1.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/cameras/CameraCoverTransparent.h"
#include "game/cameras/InGameCameraController.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "game/hud/PlayerLineFeeder.h"
#include "game/hud/PlayerLineRenderer.h"
#include "game/match/InGameController.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"
#include "support/HoldRivals.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;
using Status = game::InGameConstant::InGameStatus;

namespace {

class CoverAndTrailInGameTest : public ::testing::Test {
protected:
    CoverAndTrailInGameTest() {
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        InputState::Of(world).SetSource(std::move(source));
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        if (!controller || !controller->GetPlayerController()) throw std::runtime_error("the InGame scene did not set up a match");
        // The rivals stand still and never throw: this is about the player alone.
        testing_support::HoldRivals(*controller);
        for (int i = 0; i < 120 && controller->GetGameStatus() != Status::Play; ++i) world.StepFrames(1);
    }

    SceneObject& body() const { return controller->GetPlayerController()->playerView->sceneObject(); }
    game::CameraCoverTransparent& cover() const {
        return *controller->cameraController->mainCamera->GetComponent<game::CameraCoverTransparent>();
    }
    MeshRenderer& StageRenderer(const char* path) const {
        return *controller->GetStageController()->Stage()->transform().Find(path)->sceneObject().GetComponent<MeshRenderer>();
    }
    void Stand(const Vec3& feet) { body().transform().SetPosition(feet); }

    testing_support::ScopedStoreFolder store{"splat-cover-trail"};
    World world{testing_support::TestOptions()};
    ScriptedInput* input = nullptr;
    game::InGameController* controller = nullptr;
};

TEST_F(CoverAndTrailInGameTest, TheCameraKeepsThePlayersTorsoInViewOfTheStagesWallsAndBlocks) {
    ASSERT_EQ(controller->GetGameStatus(), Status::Play);
    const game::CameraCoverTransparent& c = cover();
    ASSERT_TRUE(c.subject_);
    EXPECT_EQ(c.subject_->sceneObject().name(), "Torso");
    EXPECT_TRUE(c.subject_->sceneObject().transform().IsChildOf(body().transform()));
    EXPECT_EQ(c.layerMask_, 1 << *world.project().LayerIndex("Stage"));
    // Walls and blocks are on the cover layer; the floors, which must stay, are not.
    for (const MeshRenderer* r : controller->GetStageController()->Stage()->sceneObject().GetComponentsInChildren<MeshRenderer>(true)) {
        const SceneObject& o = r->sceneObject();
        const bool cover = (c.layerMask_ >> o.layer()) & 1;
        SCOPED_TRACE(o.name());
        EXPECT_EQ(cover, o.tag() == "Wall" || o.tag() == "Obstacle");
    }
}

TEST_F(CoverAndTrailInGameTest, TheBlockIsHiddenWhileThePlayerStandsBehindItAndShownOnceItStepsOut) {
    MeshRenderer& block = StageRenderer("Geometry/Block1");  // 2.4 wide at x 0, z 18.8 to 21.2
    struct Step {
        float x;
        bool hidden;
    };
    // Beside it for a few frames (the camera catches up with the jump), behind it, out again.
    const Step steps[] = {{-4, false}, {-4, false}, {-4, false}, {0, true}, {0, true}, {-4, false}, {4, false}, {0.5f, true}};
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(++frame) + " at x " + std::to_string(s.x));
        Stand({s.x, 0, 21.8f});
        world.StepFrames(1);
        EXPECT_EQ(block.enabled(), !s.hidden);
        EXPECT_TRUE(cover().subject_->enabled());
        EXPECT_TRUE(StageRenderer("Geometry/Wall1").enabled());
    }
}

TEST_F(CoverAndTrailInGameTest, RunningLaysTheTrailBehindThePlayer) {
    const auto* line = world.FindObjectOfType<game::PlayerLineRenderer>();
    ASSERT_NE(line, nullptr);
    const auto* feeder = line->GetComponent<game::PlayerLineFeeder>();
    ASSERT_NE(feeder, nullptr);
    const float spacing = feeder->pointSpacing;
    ASSERT_GT(spacing, 0);
    world.StepFrames(1);  // the first frame of play
    const Vec3 start = body().transform().position();
    ASSERT_EQ(line->index, 1);
    EXPECT_NEAR(line->points.front().x, start.x, 1e-4f);
    EXPECT_NEAR(line->points.front().z, start.z, 1e-4f);

    // Finger down low on the screen and pushed up: straight ahead along +z for two seconds.
    input->Add(InputEvent::MouseDown(0, {540, 500}));
    input->Add(InputEvent::MouseMove({540, 800}), 1);
    world.StepFrames(120);
    const Vec3 now = body().transform().position();
    ASSERT_GT(now.z - start.z, 5);
    // A point every `spacing` of the way, give or take one frame's run (at most 0.2 m, an energy boost included).
    const float oneFrame = 0.2f;
    EXPECT_LT(glm::length(line->points.back() - (now + Vec3(0, feeder->height, 0))), spacing + oneFrame);
    ASSERT_GE(line->points.size(), static_cast<std::size_t>((now.z - start.z) / (spacing + oneFrame)));
    for (std::size_t i = 1; i < line->points.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const float step = glm::length(line->points[i] - line->points[i - 1]);
        EXPECT_GE(step, spacing);
        EXPECT_LT(step, spacing + oneFrame);
        EXPECT_GT(line->points[i].z, line->points[i - 1].z);
    }
    const auto* filter = line->GetComponent<MeshFilter>();
    ASSERT_NE(filter->mesh, nullptr);
    EXPECT_EQ(filter->mesh->vertices.size(), 2 + 4 * (line->points.size() - 1));
}

}  // namespace
