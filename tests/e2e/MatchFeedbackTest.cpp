// What the player reads at a glance on the real InGame scene: the aiming aids on the player's
// body (and on no rival's).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/LineRenderer.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIRect.h"
#include "game/hud/InGameUiView.h"
#include "game/hud/LifeIcon.h"
#include "game/hud/LifeUiView.h"
#include "game/hud/MatchFeedbackView.h"
#include "engine/platform/DeviceServices.h"
#include "game/match/InGameController.h"
#include "game/hud/MiniMapOutline.h"
#include "game/hud/MiniMapUiView.h"
#include "game/hud/ResultStatsView.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"
#include "game/storage/BestTimeData.h"
#include "game/storage/SaveData.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace match_feedback_test {

using namespace engine;
using Status = game::InGameConstant::InGameStatus;

// Plays the real InGame scene frame by frame in a test world and checks what the HUD, the aiming
// aids, the result panel and the minimap show at chosen frames. A typical test loads the scene,
// steps until the match status reads Play, causes an event through scripted touches or a direct
// HitEvent call, then steps on and reads the scene objects. The fixture's world, input and
// controller serve one test. Tests that go through several saves or stages build a World per case,
// with its own store folder, so that nothing stored by one case reaches the next.
class MatchFeedbackTest : public ::testing::Test {
protected:
    // `stage` saved as the one to play, then `caseWorld`'s InGame scene stepped two frames into play.
    static game::InGameController* PlayStage(World& caseWorld, int stage) {
        // The stage goes into the save before the scene is loaded, because the match takes its
        // stage from there. Callers hold their own ScopedStoreFolder, so the save lands in that
        // case's folder.
        templates::SaveData save;
        save.stageGroupId = stage;
        EXPECT_TRUE(save.Save());
        caseWorld.LoadScene("InGame");
        auto* match = caseWorld.FindObjectOfType<game::InGameController>();
        if (!match) {
            // An ASSERT macro returns void and can't be used in a function with a result, so the
            // failure is recorded here and a null goes back. Callers have to assert on the pointer
            // before using it.
            ADD_FAILURE() << "the InGame scene did not set up a match";
            return nullptr;
        }
        // Waits at most 120 frames, two seconds of game time, and stops at the first frame that
        // reads Play. Running out of frames isn't reported here.
        for (int i = 0; i < 120 && match->GetGameStatus() != Status::Play; ++i) caseWorld.StepFrames(1);
        caseWorld.StepFrames(2);
        return match;
    }

    // The members are built before this body runs, so the world is there to receive the source.
    // The raw pointer is taken before the move: InputState owns the source from then on, and
    // `input` is just a handle for queueing events while the world lives. The tests send mouse
    // events, so the mouse is set to count as a finger.
    MatchFeedbackTest() {
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        InputState::Of(world).SetSource(std::move(source));
        InputState::Of(world).SetMouseIsFinger(true);
    }

    // The match on the stage saved as the one to play (none saved: stage 1).
    void Load(int savedStage = 0) {
        // Zero leaves the store untouched. A stage number has to be saved before LoadScene, as in
        // PlayStage.
        if (savedStage > 0) {
            templates::SaveData save;
            save.stageGroupId = savedStage;
            ASSERT_TRUE(save.Save());
        }
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        // Throws instead of asserting: an ASSERT would leave only Load, and the test body would
        // carry on with a null controller. The exception ends the whole test as a failure.
        if (!controller || !controller->GetPlayerController()) throw std::runtime_error("the InGame scene did not set up a match");
    }
    SceneObject& Hud(const std::string& path) const {
        // The path is relative to the InGameUiView's own object, with slashes between levels, as
        // in "PlayPanel/PlayerLife". Objects that are still inactive must be found too, since
        // tests fetch panels such as ResultPanel before they are shown.
        Transform* t = world.FindObjectOfType<game::InGameUiView>()->transform().Find(path);
        if (!t) throw std::runtime_error("no HUD object " + path);
        return t->sceneObject();
    }

    // Can be called again in the same test: the scene is loaded only the first time, and later
    // calls wait for the next run to reach Play. It steps no frame if the status already reads
    // Play. Since it stops on the very frame play starts, tests can look at the first frame of
    // what appears then.
    void StepToPlay() {
        if (!controller) Load();
        for (int i = 0; i < 120 && controller->GetGameStatus() != Status::Play; ++i) world.StepFrames(1);
        ASSERT_EQ(controller->GetGameStatus(), Status::Play);
    }
    game::CharacterView& PlayerBody() const { return *controller->GetPlayerController()->playerView; }

    // Declared before the world so that the folder is in place when the world is built and
    // outlives it: members are destroyed in reverse order.
    testing_support::ScopedStoreFolder store{"splat-match-feedback"};
    World world{testing_support::TestOptions(1)};
    ScriptedInput* input = nullptr;
    game::InGameController* controller = nullptr;
};

TEST_F(MatchFeedbackTest, TheRangeRingAndTheThrowLineShowOnThePlayerAndNoAimingAidOnARival) {
    StepToPlay();
    game::CharacterView& player = PlayerBody();
    // A finger drags up: the player runs and aims ahead.
    const Vec2 down{540, 500};
    input->Add(InputEvent::MouseDown(0, down));
    // The press is stepped through before the move is queued, so the drag has a starting point of
    // its own instead of arriving together with its end.
    world.StepFrames(2);
    input->Add(InputEvent::MouseMove(down + Vec2(0, 200)));
    bool rivalAidSeen = false;
    // Five seconds of play. The player's aids are sampled once, at frame 30, when the run is under
    // way; the rivals are looked at in each of the 300 frames, since an aid might show for just a
    // moment.
    for (int frame = 0; frame < 300; ++frame) {
        world.StepFrames(1);
        if (frame == 30) {
            SCOPED_TRACE("while the player runs");
            ASSERT_TRUE(player.attackRange->activeInHierarchy()) << "the range ring is shown";
            const Vec3 scale = player.attackRange->transform().localScale();
            // The ring's local scale is the range itself, so the ring on the ground and the reach
            // used by the controller must be the same number.
            EXPECT_FLOAT_EQ(scale.x, controller->GetPlayerController()->maxAttackRange);
            ASSERT_TRUE(player.attackLine);
            EXPECT_TRUE(player.attackLine->sceneObject().activeInHierarchy()) << "the throw line is drawn";
            EXPECT_EQ(player.attackLine->positionCount(), 12);
        }
        // The list holds the player as well, who is skipped by comparing pointers. The throw
        // pointer and the line may be absent on a rival and are tested for null first; the range
        // ring is expected on each body.
        for (const auto& c : controller->GetCharacterControllerList()) {
            if (c.Get() == controller->GetPlayerController()) continue;
            const game::CharacterView& rival = *c->playerView;
            if (rival.attackRange->activeInHierarchy() ||
                (rival.throwPointer && rival.throwPointer->activeInHierarchy()) ||
                (rival.attackLine && rival.attackLine->sceneObject().activeInHierarchy()))
                rivalAidSeen = true;
        }
    }
    // Checked once after the loop through a flag, so one fault gives one message and not one per
    // rival and frame.
    EXPECT_FALSE(rivalAidSeen) << "a rival's range ring, throw pointer or line was shown";
}

TEST_F(MatchFeedbackTest, AFlickShowsThePlayerTheThrowPointerAlongTheThrow) {
    StepToPlay();
    game::CharacterView& player = PlayerBody();
    ASSERT_TRUE(player.throwPointer);
    EXPECT_FALSE(player.throwPointer->activeInHierarchy());
    // A quick flick straight up: a throw.
    const Vec2 down{540, 500};
    // Press, 300 pixels of travel and release are spread over four frames, short enough to count
    // as a flick and not as the steady drag of the test before.
    input->Add(InputEvent::MouseDown(0, down));
    world.StepFrames(1);
    input->Add(InputEvent::MouseMove(down + Vec2(0, 300)));
    world.StepFrames(3);
    input->Add(InputEvent::MouseUp(0, down + Vec2(0, 300)));
    bool shown = false;
    // The pointer may be up for a short while only, so it is polled after each frame, for at most
    // 90, and the loop ends at the first sighting.
    for (int frame = 0; frame < 90 && !shown; ++frame) {
        world.StepFrames(1);
        shown = player.throwPointer->activeInHierarchy();
    }
    EXPECT_TRUE(shown) << "the pointer shows where the ball went";
}

TEST_F(MatchFeedbackTest, TheStageNumberReadsOnThePreparePanelAndOnThePlayPanel) {
    // Stage 3 and not 1, because 1 is what an empty save gives: a label that ignored the save
    // would then pass.
    Load(3);
    // The order matters. Both panels are awaited in the same running match, and the prepare panel
    // comes before the play panel.
    const char* const panels[] = {"PreparePanel", "PlayPanel"};
    for (const char* panel : panels) {
        SCOPED_TRACE(panel);
        SceneObject& root = Hud(panel);
        for (int i = 0; i < 150 && !root.activeInHierarchy(); ++i) world.StepFrames(1);
        ASSERT_TRUE(root.activeInHierarchy());
        // One more frame after the panel appears, so that the label is read after an update with
        // the panel active.
        world.StepFrames(1);
        SceneObject& label = Hud(std::string(panel) + "/StageNumber");
        EXPECT_TRUE(label.activeInHierarchy());
        const Text* text = label.GetComponent<Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "Stage 3");
        EXPECT_GE(text->fontSize, 48);
        EXPECT_GT(text->outlineWidth, 0);
    }
}

TEST_F(MatchFeedbackTest, ThePlayersLivesShowOverThePlayerOnScreenAndALostLifeDarkens) {
    StepToPlay();
    // A player with two lives, from the next attempt on.
    game::PlayerController& player = *controller->GetPlayerController();
    // Changing startLife doesn't touch the run in progress; the retry below starts the attempt
    // that uses it.
    player.startLife = 2;
    world.FindObjectOfType<game::InGameUiView>()->OnClickRetryButton();
    // StepToPlay returns at once while the status still reads Play, so a frame is run after the
    // retry before asking for the new attempt's start.
    world.StepFrames(1);
    StepToPlay();
    world.StepFrames(5);
    game::LifeUiView& row = *Hud("PlayPanel/PlayerLife").GetComponent<game::LifeUiView>();
    const int lives = 2;
    ASSERT_EQ(static_cast<int>(row.iconList.size()), lives);
    for (const auto& icon : row.iconList) {
        EXPECT_TRUE(icon->sceneObject().activeInHierarchy());
        EXPECT_FALSE(icon->IsDamaged());
    }
    // Over the player's head on the screen.
    const Camera* camera = Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    // The point 1.4 units above the body's origin is projected to screen pixels and compared with
    // the row's position, which is in pixels too. Two pixels of slack are allowed on each axis.
    const Vec3 head = camera->WorldToScreenPoint(player.playerView->transform().position() + Vec3(0, 1.4f, 0));
    const Vec3 at = row.positionRoot->transform().position();
    EXPECT_NEAR(at.x, head.x, 2);
    EXPECT_NEAR(at.y, head.y, 2);

    // One hit takes one of the two lives, so the player stays in play. Lives are lost from the end
    // of the list: icon 0 stays as it was, icon 1 turns damaged but remains visible.
    player.HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
    world.StepFrames(1);
    EXPECT_FALSE(row.iconList[0]->IsDamaged()) << "the life left stays white";
    EXPECT_TRUE(row.iconList[1]->IsDamaged()) << "the lost life darkens";
    EXPECT_TRUE(row.iconList[1]->sceneObject().activeInHierarchy());
}

TEST_F(MatchFeedbackTest, GoShowsTheMomentPlayStartsAfterThePreparePanelAndThenGoes) {
    Load();
    SceneObject& go = Hud("Feedback/Go");
    SceneObject& prepare = Hud("PreparePanel");
    bool prepared = false;
    int frame = 0;
    // The loop ends right after the step in which the status turns to Play, so the checks below
    // see that same frame. On each earlier frame "Go!" must still be hidden.
    for (; frame < 150 && controller->GetGameStatus() != Status::Play; ++frame) {
        world.StepFrames(1);
        // Latched, because the prepare panel may be gone again by the time play starts.
        prepared = prepared || prepare.activeInHierarchy();
        if (controller->GetGameStatus() != Status::Play) {
            EXPECT_FALSE(go.activeInHierarchy()) << "frame " << frame;
        }
    }
    ASSERT_TRUE(prepared);
    ASSERT_EQ(controller->GetGameStatus(), Status::Play);
    EXPECT_TRUE(go.activeInHierarchy()) << "in the frame play starts";
    EXPECT_EQ(go.GetComponent<Text>()->text(), "Go!");
    EXPECT_GE(go.GetComponent<Text>()->fontSize, 48);
    world.StepFrames(30);  // half a second
    EXPECT_TRUE(go.activeInHierarchy());
    world.StepFrames(30);
    EXPECT_FALSE(go.activeInHierarchy()) << "gone within a second";
}

// The alpha a graphic is drawn with this frame (its groups' alphas and its own), 0 when it is
// not drawn at all.
float DrawnAlpha(World& world, const SceneObject& object) {
    // Objects are matched by address and the first drawn item found counts. A group alpha of 0.5
    // over a graphic whose own alpha is 0.5 gives 0.25. A result of 0 can mean either fully
    // transparent or absent from the draw list.
    for (const auto& item : UISystem::Of(world).DrawList())
        if (&item.graphic->sceneObject() == &object) return item.alpha * item.graphic->color.a;
    return 0;
}

// "Go!" comes on from nothing, large, and settles to its size on an ease over several frames
// (never all at once), then fades out before it goes; "Out!" grows from small to its size.
TEST_F(MatchFeedbackTest, GoAndOutComeOnWithAnEaseAndSettle) {
    StepToPlay();
    SceneObject& go = Hud("Feedback/Go");
    ASSERT_TRUE(go.activeInHierarchy());
    std::vector<float> alphas, scales;
    // Sampled before each step, so index 0 is the frame in which play started and the 30 samples
    // run up to frame 29.
    for (int frame = 0; frame < 30; ++frame) {  // half a second
        alphas.push_back(DrawnAlpha(world, go));
        scales.push_back(go.transform().localScale().x);
        world.StepFrames(1);
    }
    EXPECT_LT(alphas.front(), 0.1f) << "not at full strength in its first frame";
    EXPECT_GT(scales.front(), 1.3f) << "larger than it settles";
    // Counts the frames that are neither nearly clear nor nearly full. A jump from 0 to 1 in a
    // single frame would leave this at 0, while an ease over several frames passes the 4 asked
    // for.
    int between = 0;
    for (std::size_t i = 1; i < alphas.size(); ++i) {
        EXPECT_GE(alphas[i], alphas[i - 1] - 1e-4f) << "frame " << i;
        if (alphas[i] > 0.05f && alphas[i] < 0.95f) ++between;
    }
    EXPECT_GE(between, 4) << "it fades in over several frames";
    EXPECT_NEAR(alphas.back(), 1, 1e-3) << "settled";
    EXPECT_NEAR(scales.back(), 1, 1e-3) << "settled";
    EXPECT_NEAR(scales[scales.size() - 2], 1, 1e-3) << "and stays";
    float last = 1;
    while (go.activeInHierarchy()) {
        // Read before the step, so when the loop ends `last` holds the alpha of the final frame in
        // which "Go!" was still active.
        last = DrawnAlpha(world, go);
        world.StepFrames(1);
    }
    EXPECT_LT(last, 0.3f) << "faded before it went";

    game::CharacterControllerBase& rival = *controller->GetCharacterControllerList()[1];
    rival.HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
    world.StepFrames(1);
    SceneObject* out = nullptr;
    SceneObject& layer = Hud("Feedback");
    // Pop-ups are found by name prefix, which lets a copy with a suffix match. The template has
    // the same prefix, so the active check is what tells a live pop-up from a resting template.
    for (std::size_t i = 0; i < layer.transform().childCount(); ++i)
        if (SceneObject& c = layer.transform().GetChild(i).sceneObject(); c.name().starts_with("OutTemplate") && c.activeInHierarchy())
            out = &c;
    ASSERT_NE(out, nullptr);
    // Held through a Ref and not a plain reference, because the pop-up has a limited life: the
    // ASSERT_TRUE further down can then tell whether it still exists before its scale is read.
    const Ref<SceneObject> popup(*out);
    // The scale is taken 1, 4 and 24 frames after the hit: small, then larger, then settled at 1.
    const float first = popup->transform().localScale().x;
    world.StepFrames(3);
    const float growing = popup->transform().localScale().x;
    world.StepFrames(20);
    ASSERT_TRUE(popup);
    EXPECT_LT(first, 0.7f);
    EXPECT_GT(growing, first);
    EXPECT_NEAR(popup->transform().localScale().x, 1, 1e-3);
}

// After a win the result panel comes up from below the screen over many frames to where it
// rests, fading in as it comes; it never appears in one frame.
TEST_F(MatchFeedbackTest, TheResultPanelSlidesUpFromBelowTheScreenToItsRest) {
    StepToPlay();
    controller->GetPlayerController()->HitEvent(game::InGameConstant::HitEvent::Goal, 0);
    SceneObject& result = Hud("ResultPanel");
    SceneObject& action = Hud("ResultPanel/ResultAction");
    SceneObject& card = Hud("ResultPanel/ResultAction/Card");
    // Stops on the first frame the panel is active, so the edge and the alpha read below belong to
    // the very start of the slide.
    for (int i = 0; i < 400 && !result.activeInHierarchy(); ++i) world.StepFrames(1);
    ASSERT_TRUE(result.activeInHierarchy());
    auto* ui = world.FindObjectOfType<game::InGameUiView>();
    // Screen y grows upwards from 0 at the bottom edge, so a top edge at or below 0 means the
    // whole panel is out of sight.
    const auto top = [&action] { return action.GetComponent<UIRect>()->ScreenRect().max().y; };
    EXPECT_LE(top(), 0) << "below the screen in the first frame it is drawn";
    EXPECT_LT(DrawnAlpha(world, card), 0.2f);
    std::vector<float> tops{top()};
    // One sample per frame until the result button appears, with a cap of 100 samples so that a
    // button that never comes fails the assertion below instead of hanging.
    while (!ui->resulButton->activeInHierarchy() && tops.size() < 100) {
        world.StepFrames(1);
        tops.push_back(top());
    }
    ASSERT_TRUE(ui->resulButton->activeInHierarchy());
    const float rise = tops.back() - tops.front();
    ASSERT_GT(rise, 500);
    EXPECT_GE(tops.size(), 20u) << "over many frames";
    // The edge may pause but not go back, and no single frame may cover 30% of the way. With a
    // rise of 1000 pixels each step has to stay under 300.
    for (std::size_t i = 1; i < tops.size(); ++i) {
        EXPECT_GE(tops[i], tops[i - 1]) << "frame " << i;
        EXPECT_LT(tops[i] - tops[i - 1], rise * 0.3f) << "no jump, frame " << i;
    }
    EXPECT_GT(DrawnAlpha(world, card), 0.8f) << "faded in by then";
    // The button can appear before the slide has ended, so 15 frames are given for settling; the
    // ten after that must not move the edge at all.
    world.StepFrames(15);
    const float rest = top();
    world.StepFrames(10);
    EXPECT_EQ(top(), rest) << "at rest";
    EXPECT_GT(action.GetComponent<UIRect>()->ScreenRect().y, 0) << "wholly on the screen";
}

TEST_F(MatchFeedbackTest, AKnockOutPopsUpOutOverTheCharacterAndTheHitFlashesTheBodyAndThePlayersHitVibrates) {
    StepToPlay();
    game::MatchFeedbackView& feedback = *Hud("Feedback").GetComponent<game::MatchFeedbackView>();
    SceneObject& layer = Hud("Feedback");
    // Gives the active direct children of the layer whose names start with `name`. The list is a
    // snapshot, so it is asked for anew after stepping.
    const auto shown = [&layer](const std::string& name) {
        std::vector<SceneObject*> found;
        for (std::size_t i = 0; i < layer.transform().childCount(); ++i) {
            SceneObject& child = layer.transform().GetChild(i).sceneObject();
            if (child.name().starts_with(name) && child.activeInHierarchy()) found.push_back(&child);
        }
        return found;
    };
    // A reference to the device's own list, so later vibrations show up in it, while the count is
    // copied to compare against.
    const std::vector<int>& vibrations = DeviceServices::Of(world).vibrations();
    const std::size_t vibrationsBefore = vibrations.size();
    EXPECT_EQ(feedback.LivePopups(), 0);

    // A rival is hit and knocked out: a flash over its body and "Out!" over its head, no vibration.
    game::CharacterControllerBase& rival = *controller->GetCharacterControllerList()[1];
    // The knock-out takes effect within the call, before any frame is stepped; the flash and the
    // pop-up are looked for one frame later.
    rival.HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
    ASSERT_TRUE(rival.IsFailed());
    world.StepFrames(1);
    const std::vector<SceneObject*> outs = shown("OutTemplate");
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0]->GetComponent<Text>()->text(), "Out!");
    EXPECT_EQ(shown("FlashTemplate").size(), 1u);
    const Camera* camera = Camera::Main(world);
    const Vec3 over = camera->WorldToScreenPoint(rival.playerView->transform().position() + Vec3(0, 2, 0));
    EXPECT_NEAR(outs[0]->transform().position().x, over.x, 20);
    EXPECT_NEAR(outs[0]->transform().position().y, over.y, 40);
    EXPECT_EQ(vibrations.size(), vibrationsBefore) << "a rival's hit does not shake the phone";

    // The flash is brief, the pop-up rises for a second and goes.
    world.StepFrames(15);
    EXPECT_TRUE(shown("FlashTemplate").empty());
    ASSERT_EQ(shown("OutTemplate").size(), 1u);
    EXPECT_GT(shown("OutTemplate")[0]->transform().position().y, outs[0]->transform().position().y - 1) << "it rises";
    EXPECT_FLOAT_EQ(shown("OutTemplate")[0]->GetComponent<Text>()->color.a, 1) << "full for its first half";
    // This makes 46 frames since the hit, about 0.77 of a 60-frame life. If the fade runs evenly
    // over the second half, the alpha is near 0.47, inside the 0.3 to 0.7 asked for.
    world.StepFrames(30);  // three quarters through: fading, its rim with it
    ASSERT_EQ(shown("OutTemplate").size(), 1u);
    const Text& fading = *shown("OutTemplate")[0]->GetComponent<Text>();
    EXPECT_LT(fading.color.a, 0.7f);
    EXPECT_GT(fading.color.a, 0.3f);
    EXPECT_LT(fading.outlineColor.a, 0.7f);
    world.StepFrames(30);
    EXPECT_TRUE(shown("OutTemplate").empty());
    EXPECT_EQ(feedback.LivePopups(), 0);

    // The player's hit vibrates the device once.
    controller->GetPlayerController()->HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
    world.StepFrames(1);
    ASSERT_EQ(vibrations.size(), vibrationsBefore + 1);
    EXPECT_EQ(vibrations.back(), feedback.vibrateMilliseconds);
    EXPECT_EQ(shown("OutTemplate").size(), 1u);
}

TEST_F(MatchFeedbackTest, TheResultPanelGivesTheRunsTimeTheRivalsOutAndTheBestTimeOnTheStage) {
    struct Case {
        const char* what;
        float storedBest;  // stage 1's best before the run; 0: none
        bool win;
        const char* best;  // the best line; "" for the run's own time
    };
    // Each run lasts about two seconds, and the stored times are picked around that: 1.25 is
    // quicker than the run and stays the best, 90 is slower and gets beaten. The two losses show
    // that a lost run sets no best, whether or not one was stored.
    const Case cases[] = {{"a first win", 0, true, "New best!"},
                          {"a win slower than the best", 1.25f, true, "Best 1.25 s"},
                          {"a win quicker than the best", 90, true, "New best!"},
                          {"a loss with a best", 1.25f, false, "Best 1.25 s"},
                          {"a loss with none", 0, false, "No best yet"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScopedStoreFolder caseStore{"splat-result-stats"};
        // Stored before the world is built, so the run meets the best time as if it were left by
        // an earlier session.
        if (c.storedBest > 0) {
            templates::BestTimeData stored;
            ASSERT_TRUE(stored.Offer(1, c.storedBest));
        }
        World caseWorld{testing_support::TestOptions(1)};
        caseWorld.LoadScene("InGame");
        auto* match = caseWorld.FindObjectOfType<game::InGameController>();
        ASSERT_TRUE(match && match->GetPlayerController());
        // With a range of 0 set before play starts, no rival knocks anybody out, so the count on
        // the panel comes from the two hits below alone. The cast skips the player.
        for (const auto& ch : match->GetCharacterControllerList())
            if (auto* npc = dynamic_cast<game::NpcController*>(ch.Get())) npc->attackRange = 0;  // nobody throws
        for (int i = 0; i < 120 && match->GetGameStatus() != Status::Play; ++i) caseWorld.StepFrames(1);
        ASSERT_EQ(match->GetGameStatus(), Status::Play);
        caseWorld.StepFrames(120);  // two seconds of play
        // Two rivals out, then the run ends.
        match->GetCharacterControllerList()[1]->HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
        match->GetCharacterControllerList()[3]->HitEvent(game::InGameConstant::HitEvent::AttackItem, 0);
        match->GetPlayerController()->HitEvent(c.win ? game::InGameConstant::HitEvent::Goal
                                                     : game::InGameConstant::HitEvent::AttackItem, 0);
        auto* ui = caseWorld.FindObjectOfType<game::InGameUiView>();
        // These frames of waiting must not count as play: the run time checked below still has to
        // be close to two seconds.
        for (int i = 0; i < 300 && !ui->resulButton->activeInHierarchy(); ++i) caseWorld.StepFrames(1);
        ASSERT_TRUE(ui->resulButton->activeInHierarchy()) << "the result panel is up";

        const game::ResultStatsView& stats = *ui->GetComponent<game::ResultStatsView>();
        EXPECT_NEAR(stats.RunTime(), 2.0f, 0.1f) << "the seconds of play";
        EXPECT_TRUE(stats.timeText->sceneObject().activeInHierarchy());
        EXPECT_EQ(stats.timeText->text(), "Time " + game::ResultStatsView::Seconds(stats.RunTime()));
        EXPECT_EQ(stats.knockOutText->text(), "Rivals out 2");
        EXPECT_EQ(stats.bestText->text(), c.best);
        for (const Text* t : {stats.timeText.Get(), stats.knockOutText.Get(), stats.bestText.Get()}) {
            EXPECT_GE(t->fontSize, 48);
            EXPECT_GT(t->outlineWidth, 0);
        }

        // A fresh object reads the best time back from the case's folder, which checks what was
        // really stored and not what the panel says. A new best must equal the run's time;
        // otherwise the value from before the run remains, 0 if there was none.
        templates::BestTimeData after;
        after.LoadChecked();
        const bool newBest = std::string(c.best) == "New best!";
        EXPECT_FLOAT_EQ(after.BestTime(1), newBest ? stats.RunTime() : c.storedBest);
    }
}

TEST_F(MatchFeedbackTest, TheMinimapDrawsEachStagesFloorPiecesAndGoalLineFromTheStage) {
    for (int stageId = 1; stageId <= 5; ++stageId) {
        SCOPED_TRACE("stage " + std::to_string(stageId));
        testing_support::ScopedStoreFolder caseStore{"splat-minimap-outline"};
        World caseWorld{testing_support::TestOptions(1)};
        game::InGameController* match = PlayStage(caseWorld, stageId);
        ASSERT_TRUE(match);
        const game::Stage& stage = *match->GetStageController()->Stage();
        auto* outline = caseWorld.FindObjectOfType<game::MiniMapOutline>();
        ASSERT_NE(outline, nullptr);
        // Map units per world unit. World x becomes map x and world z becomes map y, so at a scale
        // of 4 a floor centred at z 30 sits at map y 120.
        const float scale = outline->miniMap->mapScale;
        ASSERT_GT(scale, 0);
        // Map units from the outline's origin, which is the icons' origin: the world's origin.
        EXPECT_EQ(outline->root->transform().position(), outline->miniMap->root->transform().position());

        const int paint = *caseWorld.project().LayerIndex("Paint");
        // Filled in hierarchy order and later compared index by index with the outline's pieces,
        // so the outline has to list its floors in that order too.
        std::vector<Bounds> floors;
        for (const MeshRenderer* r : stage.sceneObject().GetComponentsInChildren<MeshRenderer>())
            if (r->sceneObject().tag() == "Stage" && r->sceneObject().layer() == paint) floors.push_back(r->bounds());
        ASSERT_FALSE(floors.empty());
        ASSERT_EQ(outline->Floors().size(), floors.size()) << "one piece per floor piece, and no piece where there is none";
        for (std::size_t i = 0; i < floors.size(); ++i) {
            const UIRect& piece = *outline->Floors()[i];
            EXPECT_TRUE(piece.sceneObject().activeInHierarchy());
            EXPECT_NEAR(piece.anchoredPosition().x, floors[i].center.x * scale, 0.01f);
            EXPECT_NEAR(piece.anchoredPosition().y, floors[i].center.z * scale, 0.01f);
            // A piece never gets thinner than minPieceSize: at a scale of 4, a floor 0.5 wide
            // would come out as 2, and with a minimum of 6 it is drawn as 6.
            EXPECT_NEAR(piece.sizeDelta.x, std::max(floors[i].size().x * scale, outline->minPieceSize), 0.01f);
            EXPECT_NEAR(piece.sizeDelta.y, std::max(floors[i].size().z * scale, outline->minPieceSize), 0.01f);
        }
        ASSERT_EQ(outline->Goals().size(), 1u);
        const Collider* goal = nullptr;
        for (const Collider* c : stage.sceneObject().GetComponentsInChildren<Collider>())
            if (c->sceneObject().tag() == "Goal") goal = c;
        ASSERT_NE(goal, nullptr);
        EXPECT_NEAR(outline->Goals()[0]->anchoredPosition().y, goal->bounds().center.z * scale, 0.01f);
        EXPECT_TRUE(outline->Goals()[0]->sceneObject().activeInHierarchy());
    }
}

// A long stage's outline is shrunk to the map's own rectangle, so its track never runs up into
// the bar above; the icons shrink and move with the pieces, so each still stands on its place.
TEST_F(MatchFeedbackTest, EveryStagesTrackStaysInsideTheMapBelowTheTopBar) {
    // Allows half a pixel on each side for rounding.
    const auto inside = [](const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.max().x <= outer.max().x + 0.5f &&
               inner.max().y <= outer.max().y + 0.5f;
    };
    // Strict comparisons, so rectangles that merely share an edge don't overlap: a track ending at
    // y 100 under a bar starting at y 100 passes.
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.max().x && b.x < a.max().x && a.y < b.max().y && b.y < a.max().y;
    };
    bool shrunk = false;
    for (int stageId = 1; stageId <= 20; ++stageId) {
        SCOPED_TRACE("stage " + std::to_string(stageId));
        testing_support::ScopedStoreFolder caseStore{"splat-minimap-track"};
        World caseWorld{testing_support::TestOptions(1)};
        game::InGameController* match = PlayStage(caseWorld, stageId);
        ASSERT_TRUE(match);
        auto* outline = caseWorld.FindObjectOfType<game::MiniMapOutline>();
        ASSERT_TRUE(outline && outline->track);
        // The three rectangles have different parents, so they are compared in screen pixels,
        // where parent offsets and scales are already applied.
        const Rect track = outline->track->ScreenRect();
        const Rect map = outline->miniMap->sceneObject().GetComponent<UIRect>()->ScreenRect();
        SceneObject* hud = caseWorld.Find("InGameHud");
        ASSERT_TRUE(hud);
        const Transform* barAt = hud->transform().Find("PlayPanel/TopBar");
        ASSERT_TRUE(barAt && barAt->sceneObject().GetComponent<UIRect>());
        const Rect bar = barAt->sceneObject().GetComponent<UIRect>()->ScreenRect();
        EXPECT_TRUE(inside(track, map)) << "track " << track.x << "," << track.y << " " << track.width << "x" << track.height;
        EXPECT_FALSE(overlap(track, bar));
        // Icons and floor pieces hang under separate roots. Both roots need the same position and
        // the same total scale, or an icon would drift off the place it marks once the outline is
        // shrunk.
        EXPECT_EQ(outline->root->transform().position(), outline->miniMap->root->transform().position());
        EXPECT_EQ(outline->root->transform().lossyScale(), outline->miniMap->root->transform().lossyScale());
        // Remembers whether any stage needed shrinking. Without one, the checks above would pass
        // without having tried the long-stage case.
        shrunk = shrunk || outline->root->transform().localScale().x < 1;
    }
    EXPECT_TRUE(shrunk) << "no stage is longer than the map: the case this guards never came up";
}

TEST_F(MatchFeedbackTest, TheNextStagesOutlineReplacesTheLastOnes) {
    StepToPlay();
    world.StepFrames(2);
    auto* outline = world.FindObjectOfType<game::MiniMapOutline>();
    ASSERT_NE(outline, nullptr);
    const std::size_t firstFloors = outline->Floors().size();
    ASSERT_GT(firstFloors, 0u);
    controller->GetPlayerController()->HitEvent(game::InGameConstant::HitEvent::Goal, 0);
    auto* ui = world.FindObjectOfType<game::InGameUiView>();
    for (int i = 0; i < 300 && !ui->resulButton->activeInHierarchy(); ++i) world.StepFrames(1);
    ASSERT_TRUE(ui->resulButton->activeInHierarchy());
    ui->OnClickResultButton();  // on to stage 2
    StepToPlay();
    world.StepFrames(2);
    // rfind with a start of 0 is a prefix test, so a suffix after "Stage2" is accepted. It makes
    // sure the counts below are taken on the new stage.
    ASSERT_EQ(controller->GetStageController()->Stage()->sceneObject().name().rfind("Stage2", 0), 0u);

    const int paint = *world.project().LayerIndex("Paint");
    std::size_t floors = 0;
    for (const MeshRenderer* r : controller->GetStageController()->Stage()->sceneObject().GetComponentsInChildren<MeshRenderer>())
        if (r->sceneObject().tag() == "Stage" && r->sceneObject().layer() == paint) ++floors;
    EXPECT_EQ(outline->Floors().size(), floors);
    // Only the new stage's pieces are drawn (on the track under them): the first stage's are gone.
    std::size_t drawn = 0;
    // Counts active children only, so pieces of the first stage may remain as long as they are
    // hidden. The track is left out because it is the background: five floors and one goal line
    // must give 6.
    for (std::size_t i = 0; i < outline->root->transform().childCount(); ++i) {
        const engine::SceneObject& piece = outline->root->transform().GetChild(i).sceneObject();
        if (piece.activeInHierarchy() && (!outline->track || &piece != &outline->track->sceneObject())) ++drawn;
    }
    EXPECT_EQ(drawn, floors + outline->Goals().size());
}

}  // namespace match_feedback_test
