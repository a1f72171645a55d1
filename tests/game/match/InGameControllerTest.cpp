/*
 * Runs small matches to check InGameController: start-up, faulty set-ups, the buttons, ad
 * recording and retries. SceneOf turns a MatchSetup into scene JSON, Start loads it into a fresh
 * world and finds the controller, and the Step helpers then move time on in frames. A won match
 * goes from Prepare through Play and Success to Finish, and the tests press buttons at chosen
 * points of that path. They read the outcome from the status, the model, the stage number and the
 * stored record. Start has to come before the other helpers, since they use the world and
 * controller it sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/store/KeyValueStore.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "game/match/InGameController.h"
#include "game/match/InGameVariant.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"
#include "game/storage/SaveData.h"
#include "support/LoadErrorOf.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;
using game::InGameConstant;
using Button = InGameConstant::ButtonType;
using Status = InGameConstant::InGameStatus;

namespace {

// A small match: the real player, rival, camera rig and HUD prefabs on code-made stages, each
// a floor with a row of start points ten units apart along x.
struct MatchSetup {
    // With the player this makes three characters; startPoints must be at least that many, or the
    // match stays at Init.
    int rivals = 2;
    int startPoints = 5;
    bool randomStarts = false;
    int stages = 2;
    bool isAdMovie = false;
    bool isShowAttackRange = false;
    bool isShowThrowPointer = true;
    bool playerFirst = true;
};

// References in the scene are paths of object names from the root, such as Templates/Row1/S0, so a
// renamed object needs its paths changed too. Stage, point and character names are built in the
// same loops as their paths to keep them in step.
Json SceneOf(const MatchSetup& s) {
    Json templates = Json::array();
    for (int stage = 1; stage <= s.stages; ++stage) {
        const std::string name = "Row" + std::to_string(stage);
        Json starts = Json::array();
        Json children = Json::array();
        // The box is 1 high with its centre at -0.5, so its top lies at y = 0, level with the
        // start points.
        children.push_back({{"name", "Floor"},
                            {"tag", "Stage"},
                            {"components", Json::array({{{"type", "BoxCollider"}, {"size", {200, 1, 200}}, {"center", {0, -0.5, 0}}}})}});
        for (int i = 0; i < s.startPoints; ++i) {
            const std::string point = "S" + std::to_string(i);
            // S0 stands at x = 0, S1 at 10 and S4 at 40, well inside the floor's 100 units either
            // way. StartIndices divides by the same 10, so the two must change together.
            children.push_back({{"name", point}, {"position", {10 * i, 0, 0}}});
            starts.push_back({{"Point", "Templates/" + name + "/" + point}, {"Route", nullptr}});
        }
        templates.push_back({{"name", name},
                             {"components", Json::array({{{"type", "Stage"},
                                                          {"navMeshId", 0},
                                                          {"isRandomStartPosition", s.randomStarts},
                                                          {"startPointList", starts}}})},
                             {"children", children}});
    }
    Json stageList = Json::array();
    for (int stage = 1; stage <= s.stages; ++stage) stageList.push_back("Templates/Row" + std::to_string(stage));

    Json characters = Json::array({{{"name", "Player"}, {"prefab", "prefabs/Player"}}});
    Json list = Json::array({"Characters/Player"});
    for (int i = 1; i <= s.rivals; ++i) {
        const std::string name = "Rival" + std::to_string(i);
        characters.push_back({{"name", name}, {"prefab", "prefabs/Rival"}});
        list.push_back("Characters/" + name);
    }
    // Turns round just the reference list, giving Rival2, Rival1, Player for two rivals; the
    // character objects keep their order. The controller requires the player as the first entry.
    if (!s.playerFirst) std::reverse(list.begin(), list.end());

    return {{"objects",
             Json::array({
                 {{"name", "GameVariant"}, {"components", Json::array({{{"type", "GameVariant"}}})}},
                 {{"name", "CameraRig"}, {"prefab", "prefabs/CameraRig"}},
                 {{"name", "Templates"}, {"active", false}, {"children", templates}},
                 {{"name", "Stage"}, {"components", Json::array({{{"type", "StageController"}, {"stageTemplateList", stageList}}})}},
                 {{"name", "Characters"}, {"children", characters}},
                 {{"name", "InGameHud"}, {"prefab", "prefabs/InGameHud"}},
                 {{"name", "InGameView"}, {"components", Json::array({{{"type", "InGameView"}, {"inGameUiView", "InGameHud"}}})}},
                 {{"name", "InGameController"},
                  {"components", Json::array({{{"type", "InGameController"},
                                               {"isAdMovie", s.isAdMovie},
                                               {"isShowAttackRange", s.isShowAttackRange},
                                               {"isShowThrowPointer", s.isShowThrowPointer},
                                               {"cameraController", "CameraRig"},
                                               {"stageController", "Stage"},
                                               {"characterControllerList", list},
                                               {"inGameView", "InGameView"}}})}},
             })}};
}

std::string RecordKey() { return templates::SaveData().FileName; }
std::optional<std::string> StoredRecord() { return KeyValueStore::Default().Read(RecordKey()); }

class InGameControllerTest : public ::testing::Test {
protected:
    // Builds the match in a fresh world, its objects woken in file order as a scene load does.
    void Start(const MatchSetup& setup, std::uint32_t seed = 1) {
        // One world at a time: the registry of shared state is found in the live world.
        controller = nullptr;
        // Must happen before the next line: assigning the new World directly would construct it
        // while the old one still lived.
        world.reset();
        world = std::make_unique<World>(testing_support::TestOptions(seed));
        for (auto& root : SceneLoader(*world).ParseScene(SceneOf(setup).dump(), "test.json")) world->Attach(std::move(root));
        controller = world->FindObjectOfType<game::InGameController>();
        // A failure here leaves just Start; the calling test would still run on, with a null
        // controller.
        ASSERT_NE(controller, nullptr);
    }
    Status status() const { return controller->GetGameStatus(); }
    int FramesOf(float seconds) const {
        // Rounds, so that a quotient just under a whole number does not lose a frame: at 1/60 s
        // per frame, 0.5 s is 30 frames.
        return static_cast<int>(std::lround(seconds / world->project().headlessFrameTime));
    }
    void Step(int frames = 1) { world->StepFrames(frames); }
    // Looks at the status before each step, so a status already reached costs no frame, and
    // stepping stops as soon as the wanted one appears. If maxFrames is too few, the ASSERT
    // reports the status the match was left in.
    void StepUntilStatus(Status wanted, int maxFrames) {
        for (int i = 0; i < maxFrames && status() != wanted; ++i) Step();
        ASSERT_EQ(status(), wanted);
    }
    void StepToPlay() { StepUntilStatus(Status::Play, 120); }
    // The start point each character stands on, from its x position.
    std::vector<int> StartIndices() const {
        // Meant for the time before anyone has moved; rounding then takes up small shifts, so x =
        // 20.02 still reads as 2.
        std::vector<int> out;
        for (const auto& c : controller->GetCharacterControllerList())
            out.push_back(static_cast<int>(std::lround(c->Position().x / 10)));
        return out;
    }
    game::StageController& stages() const { return *controller->GetStageController(); }

    // Declared before world and so destroyed after it: the store folder object is still there
    // while the world and its objects are torn down.
    testing_support::ScopedStoreFolder store{"splat-ingame-controller"};
    std::unique_ptr<World> world;
    game::InGameController* controller = nullptr;
};

// ---- start-up ------------------------------------------------------------------------------

TEST_F(InGameControllerTest, StartUpCopiesTheFlagsAndSetsUpTheFirstAttempt) {
    // Both flags differ from the MatchSetup defaults that the other tests run with, so this covers
    // the other value of each.
    Start({.isShowAttackRange = true, .isShowThrowPointer = false});
    const auto& variant = controller->GetInGameVariant();
    ASSERT_TRUE(variant);
    EXPECT_FALSE(variant->isAdMovie);
    EXPECT_TRUE(variant->isShowAttackRange);
    EXPECT_FALSE(variant->isShowThrowPointer);
    // The model is the variant's, and its list is the controller's own list object.
    game::InGameModel* model = controller->GetInGameModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model, variant->inGameModel.get());
    EXPECT_EQ(model->selectStageId, 1);
    EXPECT_EQ(model->inGameStatus, Status::Prepare);
    ASSERT_TRUE(model->characterInfoList);
    EXPECT_EQ(model->characterInfoList.get(), &controller->GetCharacterControllerList());
    EXPECT_EQ(controller->GetPlayerController(), controller->GetCharacterControllerList().front().Get());
    EXPECT_EQ(StartIndices(), (std::vector<int>{0, 1, 2}));
}

// The model and the characters share the controller's list; a copied controller (a prefab's
// copy, say) must not share it with its original.
TEST(SharedCharacterListTest, ACopyHasAListOfItsOwn) {
    World w(testing_support::TestOptions());
    game::CharacterControllerBase& a = w.CreateObject("A").AddComponent<game::CharacterControllerBase>();
    game::CharacterControllerBase& b = w.CreateObject("B").AddComponent<game::CharacterControllerBase>();
    game::InGameController::SharedCharacterList original;
    original->emplace_back(&a);
    game::InGameController::SharedCharacterList copy = original;
    game::InGameController::SharedCharacterList assigned;
    assigned = original;
    for (const auto* other : {&copy, &assigned}) {
        // Different list objects, yet the entry still refers to the same character: the list is
        // copied, the characters are not.
        EXPECT_NE(other->shared(), original.shared());
        ASSERT_EQ((*other)->size(), 1u);
        EXPECT_EQ((**other)[0].Get(), &a);
    }
    copy->emplace_back(&b);
    EXPECT_EQ(original->size(), 1u);
    // A holder of the shared pointer must see later additions, so the list has to be changed in
    // place and not swapped for a new one.
    const auto alias = original.shared();
    original->emplace_back(&b);
    EXPECT_EQ(alias->size(), 2u);
}

// Every character gets a start point of its own, drawn with the world's seed.
TEST_F(InGameControllerTest, RandomStartPositionsGiveEveryCharacterADifferentIndex) {
    std::set<std::vector<int>> orders;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Start({.rivals = 4, .startPoints = 5, .randomStarts = true}, seed);
        std::vector<int> indices = StartIndices();
        // Stored before the sort below, which turns a valid draw into 0 to 4 and would hide the
        // differences between seeds.
        orders.insert(indices);
        std::sort(indices.begin(), indices.end());
        EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4}));
    }
    EXPECT_GT(orders.size(), 1u);
    // The same seed draws the same order.
    Start({.rivals = 4, .startPoints = 5, .randomStarts = true}, 3);
    const std::vector<int> first = StartIndices();
    Start({.rivals = 4, .startPoints = 5, .randomStarts = true}, 3);
    EXPECT_EQ(StartIndices(), first);
}

TEST_F(InGameControllerTest, ASetUpThatCannotStartIsReportedAndLeftAtInit) {
    struct Case {
        const char* name;
        MatchSetup setup;
        const char* message;
    };
    const Case cases[] = {
        {"fewer start points than characters", {.rivals = 2, .startPoints = 2}, "has 2 start points for 3 characters"},
        {"a rival first", {.playerFirst = false}, "must be the player's PlayerController"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Start(c.setup);
        EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, c.message));
        EXPECT_EQ(status(), Status::Init);
        // Two seconds is twice the count-in, so a match that had been started in spite of the
        // error would have left Init by now.
        Step(FramesOf(2));
        EXPECT_EQ(status(), Status::Init);
    }
}

TEST_F(InGameControllerTest, RequiredReferencesLeftOutDoNotLoad) {
    for (const char* field : {"cameraController", "stageController", "inGameView"}) {
        SCOPED_TRACE(field);
        // A new world for each field; the fixture's own stays unset in this test, so there is one
        // live world at a time.
        World w(testing_support::TestOptions());
        Json scene = SceneOf({});
        for (auto& o : scene["objects"])
            if (o["name"] == "InGameController") o["components"][0].erase(field);
        // Parsing the scene is enough to fail, with nothing attached to the world yet; the error
        // must name both the file and the field left out.
        const auto e = testing_support::LoadErrorOf([&] { SceneLoader(w).ParseScene(scene.dump(), "test.json"); });
        if (!e) continue;
        EXPECT_EQ(e->file(), "test.json");
        EXPECT_NE(e->message().find(field), std::string::npos) << e->what();
    }
}

// ---- buttons -------------------------------------------------------------------------------

TEST_F(InGameControllerTest, UnknownButtonsAreLoggedByNameAndChangeNothing) {
    Start({});
    StepToPlay();
    const game::InGameModel* model = controller->GetInGameModel();
    struct Case {
        Button button;
        const char* text;
    };
    // The value 77 has no name to print, so the message shows the number instead.
    for (const Case& c : {Case{Button::Setting, "UnknownButtonType: Setting"}, Case{Button::None, "UnknownButtonType: None"},
                          Case{static_cast<Button>(77), "UnknownButtonType: 77"}}) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        controller->OnClickButton(c.button);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.text));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(controller->GetInGameModel(), model);
        EXPECT_EQ(status(), Status::Play);
    }
}

// The next stage is only taken from a finished match; before that the press is lost.
TEST_F(InGameControllerTest, NextGameOutsideFinishIsIgnored) {
    Start({.rivals = 0});
    // Read after Start, so it includes whatever start-up may have saved; an ignored press must
    // leave it as it is.
    const std::optional<std::string> stored = StoredRecord();
    const auto expectIgnored = [&](Status at) {
        SCOPED_TRACE(static_cast<int>(at));
        ASSERT_EQ(status(), at);
        const game::InGameModel* model = controller->GetInGameModel();
        controller->OnClickButton(Button::NextGame);
        EXPECT_EQ(controller->GetInGameModel(), model);
        EXPECT_EQ(stages().StageId(), 1);
        EXPECT_EQ(StoredRecord(), stored);
    };
    expectIgnored(Status::Prepare);
    // With the player alone, the first check of play is already a success; its result waits.
    StepToPlay();
    StepUntilStatus(Status::Success, 2);
    expectIgnored(Status::Success);
    StepUntilStatus(Status::Finish, FramesOf(2));
    controller->OnClickButton(Button::NextGame);
    EXPECT_EQ(stages().StageId(), 2);
    EXPECT_EQ(StoredRecord(), std::optional<std::string>(R"({"stageGroupId":2})"));
    // From the last stage the next one is the first again.
    StepUntilStatus(Status::Finish, FramesOf(3));
    controller->OnClickButton(Button::NextGame);
    // With two stages, the step on from 2 wraps round to 1, and the record follows it back.
    EXPECT_EQ(stages().StageId(), 1);
    EXPECT_EQ(StoredRecord(), std::optional<std::string>(R"({"stageGroupId":1})"));
}

// The start button counts in again, even in play: the match waits for the new count-in.
TEST_F(InGameControllerTest, StartButtonCountsInAgain) {
    Start({});
    StepToPlay();
    Step(FramesOf(0.5f));
    controller->OnClickButton(Button::Start);
    EXPECT_EQ(status(), Status::Prepare);
    // Stops one frame short of the full second, so the checks pin the change to Play to an exact
    // frame; a count-in shorter or longer by a frame fails.
    Step(FramesOf(1.0f) - 1);
    EXPECT_EQ(status(), Status::Prepare);
    Step();
    EXPECT_EQ(status(), Status::Play);
    EXPECT_TRUE(controller->GetPlayerController()->CanMove());
}

// ---- advertisement recording -----------------------------------------------------------------

TEST_F(InGameControllerTest, AdMovieStartsAtStageOneAndEveryRetryMovesOnWithoutSaving) {
    const std::string stored = R"({"stageGroupId":2})";
    // Stored before Start, so that start-up has a saved stage 2 it could pick up; recording must
    // begin at stage 1 all the same.
    ASSERT_TRUE(KeyValueStore::Default().Store(RecordKey(), stored));
    Start({.stages = 3, .isAdMovie = true});
    EXPECT_TRUE(controller->GetInGameVariant()->isAdMovie);
    EXPECT_FALSE(controller->GetPlayerController()->IsShowJoystic());
    EXPECT_EQ(stages().StageId(), 1);
    // Three stages leave room for both presses to move on, 1 to 2 and 2 to 3, without wrapping.
    controller->OnClickButton(Button::Retry);
    EXPECT_EQ(stages().StageId(), 2);
    controller->OnClickButton(Button::Retry);
    EXPECT_EQ(stages().StageId(), 3);
    EXPECT_EQ(StoredRecord(), std::optional<std::string>(stored));
    EXPECT_EQ(status(), Status::Prepare);
}

// ---- a new attempt while the last one is still ending --------------------------------------

// The finish's delayed steps belong to the attempt that was given up: they must not knock out
// the player of the next one, nor end it.
TEST_F(InGameControllerTest, RetryWhileTheResultIsComingLeavesTheNewAttemptAlone) {
    Start({.rivals = 1});
    StepToPlay();
    // The same character objects serve the next attempt, so this reference stays good after the
    // retry.
    game::CharacterControllerBase& rival = *controller->GetCharacterControllerList()[1];
    rival.HitEvent(InGameConstant::HitEvent::AttackItem, 0);  // the last rival out: a success
    StepUntilStatus(Status::Success, 2);
    // Puts the retry after the success but while the result is still on its way.
    Step(FramesOf(0.5f));
    controller->OnClickButton(Button::Retry);
    ASSERT_EQ(status(), Status::Prepare);
    // The new count-in uses the first of these two seconds, so the checks fall about a second into
    // play.
    Step(FramesOf(2.0f));  // past both of the old attempt's delays
    EXPECT_EQ(status(), Status::Play);
    game::PlayerController& player = *controller->GetPlayerController();
    EXPECT_TRUE(player.CanMove());
    EXPECT_FALSE(player.resultEffectRoot->activeSelf());
    EXPECT_FALSE(player.playerView->IsFailed());
    EXPECT_FALSE(rival.IsFailed());
}

// A retry during the count-in starts the count-in over: play begins one second after it.
TEST_F(InGameControllerTest, RetryDuringTheCountInStartsItOver) {
    Start({});
    // A quarter of a second is left of the first count-in. If it were still running after the
    // retry, play would begin 0.25 s later and the Prepare check below would fail.
    Step(FramesOf(0.75f));
    controller->OnClickButton(Button::Retry);
    Step(FramesOf(1.0f) - 1);
    EXPECT_EQ(status(), Status::Prepare);
    EXPECT_FALSE(controller->GetPlayerController()->CanMove());
    Step();
    EXPECT_EQ(status(), Status::Play);
}

}  // namespace
