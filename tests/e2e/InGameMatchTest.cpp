#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/vcam/CameraDirector.h"
#include "game/cameras/InGameCameraController.h"
#include "game/cameras/ResultCamera.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "game/hud/CharacterDirectionUiView.h"
#include "game/hud/InGameUiView.h"
#include "game/hud/MiniMapUiView.h"
#include "game/match/InGameController.h"
#include "game/match/InGameVariant.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"
#include "game/storage/SaveData.h"
#include "support/HoldRivals.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;
using game::InGameConstant;
using Status = InGameConstant::InGameStatus;

namespace {

constexpr Vec2 kDragStart{540, 500};

Color Rgb(unsigned hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255, static_cast<float>((hex >> 8) & 0xFF) / 255,
            static_cast<float>(hex & 0xFF) / 255, 1};
}

// The number of headless frames that make up `seconds` of game time.
int FramesOf(const World& world, float seconds) {
    return static_cast<int>(std::lround(seconds / world.project().headlessFrameTime));
}

// One run of the game on the real InGame scene, as a process would start it: its own world,
// the mouse as the finger, fed by a script.
class MatchRun {
public:
    explicit MatchRun(std::uint32_t seed = 1) : world(testing_support::TestOptions(seed)) {
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        InputState::Of(world).SetSource(std::move(source));
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        if (!controller || !controller->GetPlayerController()) throw std::runtime_error("the InGame scene did not set up a match");
    }

    Status status() const { return controller->GetGameStatus(); }
    int frame() const { return static_cast<int>(world.time().frameCount()); }
    int FramesOf(float seconds) const { return ::FramesOf(world, seconds); }
    void Step(int frames = 1) { world.StepFrames(frames); }
    // Steps a frame at a time until `done` holds; false when it has not after `maxFrames`.
    template <class F>
    bool StepUntil(F&& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void StepToPlay() {
        ASSERT_TRUE(StepUntil([&] { return status() == Status::Play; }, 120));
    }

    game::PlayerController& player() const { return *controller->GetPlayerController(); }
    game::PlayerView& playerBody() const { return *player().playerView; }
    game::StageController& stages() const { return *controller->GetStageController(); }
    game::InGameUiView& hud() const { return *world.FindObjectOfType<game::InGameUiView>(); }
    game::InGameCameraController& rig() const { return *controller->cameraController; }
    VirtualCamera* shownCamera() const { return rig().mainCamera->GetComponent<CameraDirector>()->shownCamera(); }
    std::vector<game::NpcController*> rivals() const {
        std::vector<game::NpcController*> out;
        for (const auto& c : controller->GetCharacterControllerList())
            if (auto* npc = dynamic_cast<game::NpcController*>(c.Get())) out.push_back(npc);
        return out;
    }
    // A fixture choice for the runs that are about the player alone: the rivals stand where
    // they start and never throw.
    void HoldRivals() const { testing_support::HoldRivals(*controller); }
    // A press and release of the finger on the middle of a UI object.
    void Tap(const Ref<SceneObject>& target) {
        const Vec2 at = target->GetComponent<UIRect>()->ScreenRect().center();
        input->Add(InputEvent::MouseDown(0, at));
        input->Add(InputEvent::MouseUp(0, at), 1);
        Step(3);
    }

    World world;
    ScriptedInput* input = nullptr;
    game::InGameController* controller = nullptr;
};

// The save record's key and what the store holds under it.
std::string RecordKey() { return templates::SaveData().FileName; }
std::optional<std::string> StoredRecord() { return KeyValueStore::Default().Read(RecordKey()); }

class InGameMatchTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFolder store{"splat-ingame"};
};

// ---- what the scene holds -----------------------------------------------------------------

// The player first, then four rivals, each in its own colour on its own materials, and the
// minimap and the markers following the same characters.
TEST_F(InGameMatchTest, TheSceneHoldsThePlayerAndFourRivalsInFiveColours) {
    MatchRun run;
    const auto& list = run.controller->GetCharacterControllerList();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].Get(), &run.player());
    const Color colours[] = {Rgb(0xD55E00), Rgb(0x56B4E9), Rgb(0x009E73), Rgb(0xF0E442), Rgb(0xCC79A7)};
    std::set<const Material*> materials;
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const game::CharacterControllerBase& c = *list[i];
        EXPECT_NEAR(c.IconColor().r, colours[i].r, 1e-6f);
        EXPECT_NEAR(c.IconColor().g, colours[i].g, 1e-6f);
        EXPECT_NEAR(c.IconColor().b, colours[i].b, 1e-6f);
        EXPECT_EQ(c.cameraController.Get(), &run.rig());
        if (i > 0) {
            const auto* npc = dynamic_cast<const game::NpcController*>(&c);
            ASSERT_NE(npc, nullptr);
            EXPECT_EQ(npc->navigationAgent.Get(), c.Character()->GetComponent<NavMeshAgent>());
        }
        ASSERT_EQ(c.colorMaterialList.size(), 1u);
        const Material* material = c.colorMaterialList[0].get();
        EXPECT_TRUE(materials.insert(material).second) << "shared with another character";
        // Every drawn part of the body wears the character's colour: the six parts named after
        // the character's material (the painted torso on a copy of its own).
        int parts = 0;
        for (const MeshRenderer* r : c.Character()->sceneObject().GetComponentsInChildren<MeshRenderer>(true)) {
            const Material* m = r->sharedMaterial().get();
            if (!m || m->name != material->name) continue;
            ++parts;
            EXPECT_NEAR(m->color.r, colours[i].r, 1e-6f) << r->sceneObject().name();
            EXPECT_NEAR(m->color.g, colours[i].g, 1e-6f) << r->sceneObject().name();
            EXPECT_NEAR(m->color.b, colours[i].b, 1e-6f) << r->sceneObject().name();
        }
        EXPECT_EQ(parts, 6);
    }
    const game::InGameUiView& hud = run.hud();
    EXPECT_EQ(hud.miniMap->characterList, list);
    EXPECT_EQ(hud.characterArrow->characterList, list);
    EXPECT_EQ(run.rig().resultCamera->Player.Get(), &run.playerBody().sceneObject());
}

// ---- the count-in ------------------------------------------------------------------------

TEST_F(InGameMatchTest, PrepareShowsItsPanelAfterHalfASecondAndPlaysAfterOne) {
    MatchRun run;
    EXPECT_EQ(run.status(), Status::Prepare);
    const int panelFrame = run.FramesOf(0.5f);
    const int playFrame = run.FramesOf(1.0f);

    run.Step(panelFrame - 1);
    EXPECT_FALSE(run.hud().prepareRoot->activeSelf()) << run.frame();
    run.Step();
    EXPECT_TRUE(run.hud().prepareRoot->activeSelf()) << run.frame();
    EXPECT_EQ(run.status(), Status::Prepare);

    run.Step(playFrame - panelFrame - 1);
    EXPECT_EQ(run.status(), Status::Prepare) << run.frame();
    EXPECT_FALSE(run.player().CanMove());
    run.Step();
    EXPECT_EQ(run.status(), Status::Play) << run.frame();
    EXPECT_FALSE(run.hud().prepareRoot->activeSelf());
    EXPECT_TRUE(run.player().CanMove());
    for (const auto* npc : run.rivals()) EXPECT_TRUE(npc->CanMove());
}

// ---- a whole match to the goal and on to the next stage ------------------------------------

TEST_F(InGameMatchTest, DragRunReachesTheGoalAndTheNextStageIsPlayedAndKept) {
    {
        MatchRun run;
        EXPECT_EQ(run.stages().StageId(), 1);
        run.HoldRivals();
        run.StepToPlay();
        // Finger down low on the screen, then up: straight ahead at full speed, along +z.
        run.input->Add(InputEvent::MouseDown(0, kDragStart));
        run.input->Add(InputEvent::MouseMove({kDragStart.x, kDragStart.y + 300}), 1);
        // The first energy item lies on the way: running through it takes it, for two seconds.
        SceneObject& energy = run.stages().Stage()->transform().Find("Energy/Energy0")->sceneObject();
        ASSERT_TRUE(run.StepUntil([&] { return !energy.activeSelf(); }, 600)) << run.player().Position().z;
        const int taken = run.frame();
        ASSERT_TRUE(run.StepUntil([&] { return energy.activeSelf(); }, run.FramesOf(3)));
        EXPECT_NEAR(run.frame() - taken, run.FramesOf(2), 1);
        ASSERT_TRUE(run.StepUntil([&] { return run.status() != Status::Play; }, 1200)) << run.player().Position().z;
        run.input->Add(InputEvent::MouseUp(0, {kDragStart.x, kDragStart.y + 300}));

        const int finish = run.frame();
        EXPECT_EQ(run.status(), Status::Success);
        EXPECT_TRUE(run.player().IsGoaled());
        EXPECT_GT(run.player().Position().z, 50);
        EXPECT_EQ(run.shownCamera(), run.rig().beforeResultCamera->GetComponent<VirtualCamera>());
        EXPECT_TRUE(run.hud().playRoot->activeSelf());  // shown once more with the final count

        // Delayed calls count the finish frame's own time: 0.75 s is reached in the 45th frame.
        const int successFrame = finish + run.FramesOf(0.75f) - 1;
        const int resultFrame = finish + run.FramesOf(1.5f) - 1;
        run.Step(successFrame - 1 - run.frame());
        EXPECT_FALSE(run.player().resultEffectRoot->activeSelf()) << run.frame();
        run.Step();
        EXPECT_TRUE(run.player().resultEffectRoot->activeSelf()) << run.frame();
        EXPECT_FALSE(run.player().CanMove());

        run.Step(resultFrame - 1 - run.frame());
        EXPECT_EQ(run.status(), Status::Success) << run.frame();
        EXPECT_FALSE(run.hud().resultRoot->activeSelf());
        run.Step();
        EXPECT_EQ(run.status(), Status::Finish) << run.frame();
        EXPECT_TRUE(run.hud().resultRoot->activeSelf());
        EXPECT_EQ(run.shownCamera(), run.rig().resultCamera->GetComponent<VirtualCamera>());

        ASSERT_TRUE(run.StepUntil([&] { return run.hud().resulButton->activeSelf(); }, run.FramesOf(1)));
        EXPECT_EQ(run.hud().resulButtonText->text(), "NextGame");
        EXPECT_EQ(StoredRecord(), std::optional<std::string>(R"({"stageGroupId":1})"));
        run.Tap(run.hud().resulButton);

        EXPECT_EQ(run.stages().StageId(), 2);
        EXPECT_EQ(run.stages().Stage()->sceneObject().name(), "Stage2");
        EXPECT_EQ(StoredRecord(), std::optional<std::string>(R"({"stageGroupId":2})"));
        EXPECT_EQ(run.status(), Status::Prepare);
        EXPECT_FALSE(run.player().IsGoaled());
        EXPECT_FALSE(run.hud().resultRoot->activeSelf());
    }
    // The next start of the game begins where the last one left off.
    MatchRun next;
    EXPECT_EQ(next.stages().StageId(), 2);
    EXPECT_EQ(next.stages().Stage()->sceneObject().name(), "Stage2");
}

// ---- a run off the edge --------------------------------------------------------------------

TEST_F(InGameMatchTest, RunOffTheEdgeFailsAndRetryPlaysTheSameStageWithoutSaving) {
    // Written the way a person would, so that a save would show as a rewrite of the text.
    const std::string stored = R"({ "stageGroupId": 1 })";
    ASSERT_TRUE(KeyValueStore::Default().Store(RecordKey(), stored));
    MatchRun run;
    run.HoldRivals();
    run.StepToPlay();
    // Finger down, then down the screen: the player runs backwards off the back of the stage.
    run.input->Add(InputEvent::MouseDown(0, kDragStart));
    run.input->Add(InputEvent::MouseMove({kDragStart.x, kDragStart.y - 300}), 1);
    ASSERT_TRUE(run.StepUntil([&] { return run.status() != Status::Play; }, 600)) << run.player().Position().z;
    run.input->Add(InputEvent::MouseUp(0, {kDragStart.x, kDragStart.y - 300}));

    const int finish = run.frame();
    EXPECT_EQ(run.status(), Status::DeathPlayer);
    EXPECT_TRUE(run.player().IsFailed());
    EXPECT_LE(run.player().Position().y, game::CharacterControllerBase::kFallOutHeight);
    EXPECT_FALSE(run.hud().playRoot->activeSelf());
    EXPECT_EQ(run.shownCamera(), run.rig().beforeResultCamera->GetComponent<VirtualCamera>());

    const int resultFrame = finish + run.FramesOf(0.65f) - 1;
    run.Step(resultFrame - 1 - run.frame());
    EXPECT_EQ(run.status(), Status::DeathPlayer) << run.frame();
    EXPECT_FALSE(run.playerBody().IsFailed());  // a fall only sets the flag; the knock-out waits
    EXPECT_FALSE(run.hud().resultRoot->activeSelf());
    run.Step();
    EXPECT_EQ(run.status(), Status::Finish) << run.frame();
    EXPECT_TRUE(run.playerBody().IsFailed());
    EXPECT_TRUE(run.hud().resultRoot->activeSelf());

    ASSERT_TRUE(run.StepUntil([&] { return run.hud().resulButton->activeSelf(); }, run.FramesOf(1)));
    EXPECT_EQ(run.hud().resulButtonText->text(), "RetryGame");
    run.Tap(run.hud().resulButton);

    EXPECT_EQ(run.stages().StageId(), 1);
    EXPECT_EQ(run.status(), Status::Prepare);
    EXPECT_FALSE(run.player().IsFailed());
    EXPECT_FALSE(run.playerBody().IsFailed());
    EXPECT_NEAR(run.player().Position().z, 1, 0.05f);
    EXPECT_EQ(StoredRecord(), std::optional<std::string>(stored));
    run.StepToPlay();
    EXPECT_TRUE(run.player().CanMove());
}

// The play panel's retry button gives the attempt up: the same stage again, and the press on
// the button does not steer the player.
TEST_F(InGameMatchTest, TheRetryButtonInPlayStartsTheStageOver) {
    MatchRun run;
    run.HoldRivals();
    run.StepToPlay();
    run.Step(run.FramesOf(0.5f));
    const game::InGameModel* model = run.controller->GetInGameModel();
    Ref<SceneObject> retry(run.hud().playRoot->transform().Find("RetryButton")->sceneObject());
    run.Tap(retry);
    EXPECT_NE(run.controller->GetInGameModel(), model);
    EXPECT_EQ(run.status(), Status::Prepare);
    EXPECT_EQ(run.stages().StageId(), 1);
    EXPECT_FALSE(run.player().IsDragging());
    EXPECT_NEAR(run.player().Position().z, 1, 0.05f);
}

// ---- the rivals all out --------------------------------------------------------------------

TEST_F(InGameMatchTest, AllRivalsOutIsASuccessAtTheNextStep) {
    MatchRun run;
    run.HoldRivals();
    run.StepToPlay();
    const auto rivals = run.rivals();
    ASSERT_EQ(rivals.size(), 4u);
    // What a ball does to each of them: a hit with their one life.
    for (std::size_t i = 0; i + 1 < rivals.size(); ++i) rivals[i]->HitEvent(InGameConstant::HitEvent::AttackItem, 0);
    run.Step(3);
    EXPECT_EQ(run.status(), Status::Play) << "one rival still stands";
    EXPECT_EQ(run.hud().remainingCharacterNumText->text(), "2");

    rivals.back()->HitEvent(InGameConstant::HitEvent::AttackItem, 0);
    ASSERT_TRUE(run.StepUntil([&] { return run.status() != Status::Play; }, 2));
    EXPECT_EQ(run.status(), Status::Success);
    EXPECT_FALSE(run.player().IsGoaled());
    EXPECT_EQ(run.hud().remainingCharacterNumText->text(), "1");
    ASSERT_TRUE(run.StepUntil([&] { return run.status() == Status::Finish; }, run.FramesOf(1.5f)));
    ASSERT_TRUE(run.StepUntil([&] { return run.hud().resulButton->activeSelf(); }, run.FramesOf(1)));
    EXPECT_EQ(run.hud().resulButtonText->text(), "NextGame");
}

// ---- flicks --------------------------------------------------------------------------------

// A flick's speed picks the throw's distance: the player's body has a reach of one unit per
// unit of the factor, so the ball lands `factor` units straight ahead.
TEST_F(InGameMatchTest, FlickSpeedBandsChooseTheThrowDistance) {
    struct Case {
        int frames;     // finger down to finger up
        float length;   // pixels, straight up the screen
        float factor;   // 0: no throw
    };
    const Case cases[] = {
        {3, 150, 12},   // 0.05 s
        {9, 150, 8},    // 0.15 s
        {14, 150, 4},   // 0.23 s
        {16, 150, 0},   // 0.27 s: too slow to be a flick
        {3, 90, 0},     // too short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.length) + " px");
        MatchRun run;
        run.HoldRivals();
        run.StepToPlay();
        LogCapture log;
        EventTally events;
        const Vec3 start = run.player().Position();
        run.input->Add(InputEvent::MouseDown(0, kDragStart));
        run.input->Add(InputEvent::MouseUp(0, {kDragStart.x, kDragStart.y + c.length}), c.frames);
        run.Step(c.frames + 2);
        if (c.factor == 0) {
            run.Step(run.FramesOf(1));
            EXPECT_FALSE(run.playerBody().IsAttacking());
            EXPECT_EQ(events.Count(game::CharacterView::kEventBallThrown), 0);
            continue;
        }
        ASSERT_TRUE(run.playerBody().IsAttacking());
        const game::ThrowPath path = run.playerBody().GetThrowPath();
        const Vec3 from = run.player().Position();
        EXPECT_NEAR(path.landing.z - from.z, c.factor, 1e-3f);
        EXPECT_NEAR(path.landing.x - from.x, 0, 1e-3f);
        EXPECT_LT(glm::distance(from, start), 1.0f);  // the drag itself barely moved the player
        ASSERT_TRUE(run.StepUntil([&] { return events.Count(game::CharacterView::kEventBallThrown) == 1; }, run.FramesOf(1)));
    }
}

// ---- the save record at start --------------------------------------------------------------

TEST_F(InGameMatchTest, TheStoredStageChoosesWhereTheMatchStarts) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        int stage;
        std::optional<std::string> after;  // what the store holds once the match has started
        bool reportsDamage;
    };
    const std::string three = R"({"stageGroupId":3})";
    const std::string zero = R"({ "stageGroupId": 0 })";
    const std::string broken = R"({"stageGroupId": "three"})";
    const std::string notJson = "{{{";
    const Case cases[] = {
        {"no record", std::nullopt, 1, std::string(R"({"stageGroupId":1})"), false},
        {"stage 3", three, 3, three, false},
        {"stage 0", zero, 1, zero, false},
        {"a record that does not read", broken, 1, broken, true},
        {"not even JSON", notJson, 1, notJson, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore::Default().Remove(RecordKey());
        if (c.stored) {
            ASSERT_TRUE(KeyValueStore::Default().Store(RecordKey(), *c.stored));
        }
        LogCapture log;
        MatchRun run;
        // Decided and stored before the first frame.
        EXPECT_EQ(run.stages().StageId(), c.stage);
        EXPECT_EQ(run.stages().Stage()->sceneObject().name(), "Stage" + std::to_string(c.stage));
        EXPECT_EQ(StoredRecord(), c.after);
        EXPECT_EQ(log.ContainsSubstring(LogLevel::Error, "SaveData record"), c.reportsDamage);
        run.Step(run.FramesOf(1.5f));
        EXPECT_EQ(StoredRecord(), c.after);
    }
}

}  // namespace
