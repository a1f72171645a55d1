// What the player sees of their own character on the real InGame scene: the body inside the
// picture on every frame of play on every stage, and on every frame of the shots that end a
// match, after a goal and after a fall; and knocked-out bodies that never hang in the air.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/bot/PlayerBot.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/gl/DrawnCamera.h"
#include "engine/render/DrawnPoses.h"
#include "engine/ui/UIRect.h"
#include "engine/vcam/CameraDirector.h"
#include "engine/store/KeyValueStore.h"
#include "game/cameras/InGameCameraController.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "game/characters/RagdollCharacterView.h"
#include "game/match/InGameController.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"
#include "game/storage/SaveData.h"
#include "support/HoldRivals.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;
using FramingStatus = game::InGameConstant::InGameStatus;

namespace {

// One run of the InGame scene on stage `stage`, played by the bot or by nobody.
class FramingRun {
public:
    FramingRun(int stage, bool bot, std::uint32_t seed = 1) : world(testing_support::TestOptions(seed)) {
        const std::string record = "{\"stageGroupId\":" + std::to_string(stage) + "}";
        if (!KeyValueStore::Default().Store(templates::SaveData().FileName, record)) throw std::runtime_error("no save store");
        if (bot) InputState::Of(world).SetSource(std::make_unique<bot::PlayerBot>(world, seed));
        else InputState::Of(world).SetSource(std::make_unique<ScriptedInput>());
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        if (!controller || !controller->GetPlayerController()) throw std::runtime_error("the InGame scene did not set up a match");
    }

    FramingStatus status() const { return controller->GetGameStatus(); }
    int frame() const { return static_cast<int>(world.time().frameCount()); }
    int FramesOf(float seconds) const { return static_cast<int>(seconds / world.project().headlessFrameTime + 0.5f); }
    void Step(int frames = 1) { world.StepFrames(frames); }
    bool StepToPlay() {
        for (int i = 0; i < 200 && status() != FramingStatus::Play; ++i) Step();
        return status() == FramingStatus::Play;
    }
    game::PlayerView& body() const { return *controller->GetPlayerController()->playerView; }
    Camera& camera() const { return *controller->cameraController->mainCamera; }
    std::vector<game::NpcController*> rivals() const {
        std::vector<game::NpcController*> out;
        for (const auto& c : controller->GetCharacterControllerList())
            if (auto* npc = dynamic_cast<game::NpcController*>(c.Get())) out.push_back(npc);
        return out;
    }
    void HoldRivals() const { testing_support::HoldRivals(*controller); }
    // Puts the player's body at `p` at rest, as a teleport.
    void PutPlayer(const Vec3& p) const {
        body().transform().SetPosition(p);
        body().rb->SetVelocity(Vec3(0));
    }

    World world;
    game::InGameController* controller = nullptr;
};

// The box around what is drawn of a character: its animated model while it stands, its ragdoll
// once it is out; none when nothing of it is drawn.
std::optional<Bounds> DrawnBounds(const game::CharacterView& view) {
    std::vector<Renderer*> renderers;
    if (view.IsFailed()) {
        if (view.RagdollModel() && view.ragdollRoot->activeInHierarchy())
            renderers = view.RagdollModel()->GetComponentsInChildren<Renderer>();
    } else if (view.animationRoot->activeInHierarchy()) {
        renderers = view.animationRoot->GetComponentsInChildren<Renderer>();
    }
    std::optional<Bounds> box;
    for (const Renderer* r : renderers) {
        if (!r->isActiveAndEnabled()) continue;
        if (box) box->Encapsulate(r->bounds());
        else box = r->bounds();
    }
    return box;
}

// Empty when every corner of `box` lies in front of `camera` and inside the screen; otherwise
// what is wrong, for the failure message.
std::string OutOfView(const Camera& camera, const Bounds& box) {
    const Vec2 screen = Screen::SizeOf(&camera.world());
    std::ostringstream out;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = box.center + box.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vec3 s = camera.WorldToScreenPoint(corner);
        if (s.z <= camera.nearClipPlane) out << "corner " << i << " behind the camera (z " << s.z << "); ";
        else if (s.x < 0 || s.x > screen.x || s.y < 0 || s.y > screen.y)
            out << "corner " << i << " off the screen at (" << s.x << ", " << s.y << "); ";
    }
    return out.str();
}

class PlayerFramingTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFolder store{"splat-framing"};
};

// The end of a match, as the player sees it: from the frame the match ends through the shots
// that follow (the before-result shot, the blend to the result orbit, the orbit), the player's
// body is in the picture, also when a rival was knocked out just before.
TEST_F(PlayerFramingTest, TheEndShotsFrameThePlayerOnEveryFrameAfterAGoalAndAfterAFall) {
    struct Case {
        const char* what;
        bool goal;          // otherwise a fall off the side of the stage
        bool rivalOutFirst;
    };
    const Case cases[] = {
        {"goal", true, false},
        {"goal after a rival's knock-out", true, true},
        {"fall", false, false},
        {"fall after a rival's knock-out", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramingRun run(1, false);
        run.HoldRivals();
        ASSERT_TRUE(run.StepToPlay());
        run.Step(30);
        if (c.rivalOutFirst) {
            game::NpcController& rival = *run.rivals().front();
            rival.playerView->HitAttackItem(rival.Position() + Vec3(-3, 0, -1));
            rival.Death();
            run.Step(20);
            ASSERT_TRUE(rival.playerView->IsFailed());
        }
        if (c.goal) {
            SceneObject* goal = run.world.FindWithTag("Goal");
            ASSERT_NE(goal, nullptr);
            run.PutPlayer(goal->transform().position());
        } else {
            run.PutPlayer({0, 0.3f, 32});  // over the hole between the last floors of stage 1
        }
        for (int i = 0; i < 200 && run.status() == FramingStatus::Play; ++i) run.Step();
        ASSERT_EQ(run.status(), c.goal ? FramingStatus::Success : FramingStatus::DeathPlayer);
        const int ended = run.frame();
        // Through the result orbit's first seconds (it starts at 1.5 s), or the fall's seconds.
        const int last = ended + run.FramesOf(4.5f);
        int checked = 0;
        while (run.frame() <= last) {
            const std::optional<Bounds> box = DrawnBounds(run.body());
            if (!box) break;  // a ragdoll fallen far away and taken out
            const std::string wrong = OutOfView(run.camera(), *box);
            ASSERT_EQ(wrong, "") << "frame " << run.frame() << " (" << run.frame() - ended << " after the end), body at "
                                 << box->center.x << ", " << box->center.y << ", " << box->center.z;
            ++checked;
            run.Step();
        }
        EXPECT_GE(checked, run.FramesOf(c.goal ? 4.5f : 3.0f));
    }
}

// A retry after a fall opens on the follow shot: from the first frame of the new attempt, while
// the characters wait for "Go!", the player's body is in the picture (no blend from the fall).
TEST_F(PlayerFramingTest, ARetryAfterAFallShowsThePlayerFromItsFirstFrame) {
    FramingRun run(1, false);
    run.HoldRivals();
    ASSERT_TRUE(run.StepToPlay());
    run.Step(30);
    run.PutPlayer({0, 0.3f, 32});  // over the hole between the last floors of stage 1
    for (int i = 0; i < 200 && run.status() == FramingStatus::Play; ++i) run.Step();
    ASSERT_EQ(run.status(), FramingStatus::DeathPlayer);
    run.Step(run.FramesOf(3.0f));  // the fall's shot, with its result panel
    run.controller->OnClickButton(game::InGameConstant::ButtonType::Retry);
    int checked = 0;
    for (run.Step(); run.status() != FramingStatus::Play && checked < 200; run.Step()) {
        const std::optional<Bounds> box = DrawnBounds(run.body());
        ASSERT_TRUE(box) << "frame " << checked << " of the retry: nothing of the player is drawn";
        ASSERT_EQ(OutOfView(run.camera(), *box), "") << "frame " << checked << " of the retry";
        ++checked;
    }
    EXPECT_GE(checked, run.FramesOf(0.9f));  // the whole wait before play
}

// Bounds of the floor pieces of the built stage, from their drawn boxes.
std::vector<Bounds> Floors(const game::Stage& stage) {
    std::vector<Bounds> out;
    for (const Renderer* r : stage.sceneObject().GetComponentsInChildren<Renderer>())
        if (r->sceneObject().name().rfind("Floor", 0) == 0) out.push_back(r->bounds());
    return out;
}

// On each stage: at the first frame of play, at the two sides of every floor piece (as far as a
// body can stand), and on every frame of a bot's play, the player's body is in the picture.
TEST_F(PlayerFramingTest, ThePlayersBodyStaysInViewDuringPlayOnEveryStage) {
    constexpr float kBodyRadius = 0.35f;
    for (int stage = 1; stage <= 5; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        {
            FramingRun run(stage, false);
            run.HoldRivals();
            ASSERT_TRUE(run.StepToPlay());
            run.Step();
            ASSERT_EQ(OutOfView(run.camera(), *DrawnBounds(run.body())), "") << "at the start, frame " << run.frame();
            const SceneObject* goal = run.world.FindWithTag("Goal");
            const float goalZ = goal ? goal->transform().position().z : 1e9f;
            for (const Bounds& floor : Floors(*run.controller->GetStageController()->Stage())) {
                for (const float z : {floor.min().z + 0.5f, floor.center.z, floor.max().z - 0.5f}) {
                    if (std::abs(z - goalZ) < 3) continue;  // standing there would end the match
                    for (const float x : {floor.min().x + kBodyRadius, floor.max().x - kBodyRadius}) {
                        run.PutPlayer({x, floor.max().y, z});
                        run.Step();
                        ASSERT_EQ(run.status(), FramingStatus::Play);
                        const std::string wrong = OutOfView(run.camera(), *DrawnBounds(run.body()));
                        EXPECT_EQ(wrong, "") << "standing at " << x << ", " << z << " (frame " << run.frame() << ")";
                    }
                }
            }
        }
        FramingRun run(stage, true, 2);
        ASSERT_TRUE(run.StepToPlay());
        const int start = run.frame();
        int played = 0;
        for (; played < run.FramesOf(40) && run.status() == FramingStatus::Play; ++played) {
            run.Step();
            if (run.status() != FramingStatus::Play) break;
            const std::string wrong = OutOfView(run.camera(), *DrawnBounds(run.body()));
            ASSERT_EQ(wrong, "") << "frame " << run.frame() << " (" << run.frame() - start << " into play)";
        }
        EXPECT_GT(played, run.FramesOf(1));
    }
}

// A minute of bot play on every stage: a knocked-out body that stops moving lies on the stage,
// never in the air; one thrown off the stage keeps falling until it is taken away, far below.
TEST_F(PlayerFramingTest, KnockedOutBodiesNeverHangInTheAir) {
    int endedSeen = 0;
    for (int stage = 1; stage <= 5; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        FramingRun run(stage, true, 3);
        std::vector<game::CharacterView*> bodies;
        for (const auto& c : run.controller->GetCharacterControllerList()) bodies.push_back(c->Character());
        // A drawn frame without a physics step (60 frames to 50 steps a second) repeats the one
        // before, so stillness is judged over two frames.
        std::vector<std::vector<Vec3>> before(bodies.size());
        std::vector<std::vector<Vec3>> twoBefore(bodies.size());
        const int stageMask = run.world.project().LayerIndex("Stage") ? PhysicsWorld::Of(run.world).GetMask({"Stage", "Paint"}) : -1;
        for (int f = 0; f < run.FramesOf(60); ++f) {
            run.Step();
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                const game::CharacterView& view = *bodies[i];
                std::vector<Vec3> now;
                if (view.IsFailed() && view.ragdollRoot->activeInHierarchy())
                    for (const auto& b : view.RagdollBodies()) now.push_back(b->transform().position());
                if (!now.empty() && now == twoBefore[i]) {
                    // Still: it must lie on something, a body's length at most above the stage.
                    Vec3 lowest = now.front();
                    for (const Vec3& p : now)
                        if (p.y < lowest.y) lowest = p;
                    const auto hit = PhysicsWorld::Of(run.world).Raycast(lowest + Vec3(0, 0.2f, 0), {0, -1, 0}, 1.5f, stageMask);
                    ASSERT_TRUE(hit.has_value()) << "character " << i << " hangs still at " << lowest.x << ", " << lowest.y
                                                 << ", " << lowest.z << " on frame " << run.frame();
                    ++endedSeen;
                }
                if (now.empty() && !before[i].empty() && view.IsFailed()) {
                    // Taken away: only a body that had fallen far below the stage.
                    float lowest = before[i].front().y;
                    for (const Vec3& p : before[i]) lowest = std::min(lowest, p.y);
                    EXPECT_LT(lowest, -40) << "character " << i << " taken away on frame " << run.frame();
                    ++endedSeen;
                }
                twoBefore[i] = before[i];
                before[i] = now;
            }
        }
    }
    EXPECT_GT(endedSeen, 0);  // some came to rest or fell away, so the checks above looked at something
}


// The projection of `box` on the screen as it is drawn: from where `camera` is drawn this frame
// (`drawn`), through its lens. Empty when a corner lies behind the camera.
std::optional<Rect> DrawnScreenBox(const Camera& camera, const gl::DrawnCamera& drawn, const Bounds& box) {
    const Vec2 screen = Screen::SizeOf(&camera.world());
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) / 2);
    Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = box.center + box.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vec3 p = glm::inverse(drawn.rotation) * (corner - drawn.position);
        if (p.z <= camera.nearClipPlane) return std::nullopt;
        const Vec2 s((p.x / (p.z * tanHalf * camera.aspect()) + 1) / 2 * screen.x, (p.y / (p.z * tanHalf) + 1) / 2 * screen.y);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A knock-out thrown far by a ball (the bot's match on stage 6, seed 6): through the knock-out
// shot, from the knock-out until the result card has come up and a second more, the player sees
// the ragdoll on every frame: inside the picture, below where the card's text (its lowest line,
// the button) rests, and at least a tenth of the screen's height in size.
TEST_F(PlayerFramingTest, TheKnockOutShotFollowsTheThrownRagdollBelowTheResultCard) {
    FramingRun run(6, true, 6);
    ASSERT_TRUE(run.StepToPlay());
    for (int i = 0; i < run.FramesOf(30) && !run.body().IsFailed(); ++i) run.Step();
    ASSERT_TRUE(run.body().IsFailed()) << "the player was not knocked out";
    // Nobody touches the screen from here on: the card stays up.
    InputState::Of(run.world).SetSource(std::make_unique<ScriptedInput>());
    const int out = run.frame();
    // The knock-out shot comes in as the match ends, the frame after the knock-out.
    const VirtualCamera* shot = run.controller->cameraController->beforeResultCamera->resultCamera.Get();
    const auto* director = run.camera().GetComponent<CameraDirector>();
    ASSERT_NE(director, nullptr);
    for (int i = 0; i < 3 && director->shownCamera() != shot; ++i) run.Step();
    ASSERT_EQ(director->shownCamera(), shot) << "no knock-out shot by frame " << run.frame();

    const Vec2 screen = Screen::SizeOf(&run.world);
    const Transform& chest = run.body().Ragdoll()->LoseCameraPoint()->transform();
    DrawnPoses poses;
    struct Seen {
        int frame;
        Rect box;
    };
    std::vector<Seen> seen;
    std::optional<Rect> card;  // the card's place on the last frame
    int restedAt = -1;         // the first frame the card stood still
    while (restedAt < 0 || run.frame() <= restedAt + run.FramesOf(1.0f)) {
        ASSERT_LT(run.frame(), out + run.FramesOf(6.0f)) << "the result card did not come up";
        const std::optional<Bounds> box = DrawnBounds(run.body());
        ASSERT_TRUE(box) << "frame " << run.frame() << ": the ragdoll is not drawn";
        ASSERT_EQ(OutOfView(run.camera(), *box), "") << "frame " << run.frame() << " (" << run.frame() - out
                                                     << " after the knock-out)";
        // As drawn: the body between its last two physics steps, seen from the drawn camera.
        poses.Begin(run.world);
        Bounds drawnBox = *box;
        drawnBox.center += poses.Position(chest) - chest.position();
        const std::optional<Rect> onScreen = DrawnScreenBox(run.camera(), gl::DrawnCamera::Of(run.camera(), poses), drawnBox);
        ASSERT_TRUE(onScreen) << "frame " << run.frame() << ": the ragdoll is drawn behind the camera";
        seen.push_back({run.frame(), *onScreen});
        if (const SceneObject* action = run.world.Find("ResultAction")) {
            const Rect now = action->GetComponent<UIRect>()->ScreenRect();
            if (restedAt < 0 && card && *card == now) restedAt = run.frame();
            card = now;
        }
        run.Step();
    }
    const SceneObject* button = run.world.Find("ResultButton");
    ASSERT_NE(button, nullptr);
    const float textBottom = button->GetComponent<UIRect>()->ScreenRect().y;
    for (const Seen& s : seen) {
        const std::string at = "frame " + std::to_string(s.frame) + " (" + std::to_string(s.frame - out) + " after the knock-out)";
        EXPECT_TRUE(s.box.x >= 0 && s.box.y >= 0 && s.box.max().x <= screen.x && s.box.max().y <= screen.y)
            << at << ": the ragdoll is drawn off the screen";
        EXPECT_LE(s.box.max().y, textBottom) << at << ": the ragdoll is behind the result card's text";
        EXPECT_GE(std::max(s.box.width, s.box.height), screen.y / 10) << at << ": the ragdoll is too small to read";
    }
}

}  // namespace
