#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/bot/MatchProbe.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/input/InputSource.h"

namespace game {
class CharacterControllerBase;
class InGameModel;
class RoutePoint;
}  // namespace game

namespace bot {

// A player made of input: every frame it looks at the match and answers with mouse events,
// the same touch path a finger takes. It steers like a person on a virtual joystick (a finger
// held down, dragged up to run and sideways to turn) along the player's route points, flicks
// at a rival ahead within range, and presses the result button when it appears. It plays well
// but not perfectly: its seed decides its reaction times, route choices and some bad aims.
//
// An attempt that has not ended after kGiveUpSeconds of game time is given up: the HUD's retry
// button when it has one, else a run back over the stage's start line.
//
// It only reads the world. In particular it makes no physics queries, which bring the physics
// world up to date at a moment of their own and so would make a replay of its recorded input
// (with no bot to ask them) drift from the run it recorded.
class PlayerBot final : public engine::InputSource {
public:
    static constexpr float kGiveUpSeconds = 150;
    // How far ahead a rival may stand to be flicked at (the player's attack-range marker).
    static constexpr float kAttackRange = 12;

    PlayerBot(engine::World& world, std::uint32_t seed);
    ~PlayerBot() override;

    void ReadFrame(std::vector<engine::InputEvent>& out) override;

    // The bot is giving the current attempt up.
    bool givingUp() const { return givingUp_; }
    int flicks() const { return flicks_; }
    int resultPresses() const { return resultPresses_; }

    // The signed turn, in degrees (positive to the right, -180..180), from `forward` to
    // `direction`, both seen from above.
    static float TurnTowards(const engine::Vec3& forward, const engine::Vec3& direction);
    // The screen direction of a flick that throws `throwAngle` (-45..45 in steps of 15) degrees
    // right of the facing.
    static engine::Vec2 FlickDirection(float throwAngle);
    // Whether the fixed steps of the frame about to run include at least one, for a world at
    // scaled time `time` whose frame is `deltaTime` long.
    static bool FrameHasFixedStep(double time, float deltaTime);

private:
    enum class Gesture { None, Steer, FlickWait, Flick, Press };

    void NewAttempt(const game::CharacterControllerBase& player);
    void Play(game::CharacterControllerBase& player, bool steps, std::vector<engine::InputEvent>& out);
    void Result(bool steps, std::vector<engine::InputEvent>& out);
    bool ContinueGesture(bool steps, std::vector<engine::InputEvent>& out);
    void Steer(const game::CharacterControllerBase& player, bool steps, std::vector<engine::InputEvent>& out);
    bool TryFlick(const game::CharacterControllerBase& player, std::vector<engine::InputEvent>& out);
    bool StartPress(const char* handler, std::vector<engine::InputEvent>& out);
    void FollowRoute(const engine::Vec3& position);
    engine::Vec3 Destination(const engine::Vec3& position);
    // A point well past the stage's start line, behind the player's start, or none.
    std::optional<engine::Vec3> BehindTheStart(const engine::Vec3& position);
    // Nothing stands on the ground between the two points.
    bool OpenGroundTo(const engine::Vec3& from, const engine::Vec3& to, float distance) const;
    engine::Vec3 SteeringPoint(const engine::Vec3& position);
    void Release(std::vector<engine::InputEvent>& out);

    static engine::Vec2 Pixel(const engine::Vec2& p);
    void Down(const engine::Vec2& at, std::vector<engine::InputEvent>& out);
    void MoveTo(const engine::Vec2& to, std::vector<engine::InputEvent>& out);
    void Up(const engine::Vec2& at, std::vector<engine::InputEvent>& out);

    engine::World& world_;
    MatchProbe probe_;
    engine::Random random_;
    double now_ = 0;

    // the attempt
    std::shared_ptr<game::InGameModel> model_;
    double attemptStart_ = 0;
    bool playing_ = false;
    bool givingUp_ = false;
    std::optional<engine::Vec3> edge_;
    engine::Ref<game::RoutePoint> routeTarget_;
    bool routeDone_ = false;
    engine::Vec3 goal_{0};
    bool hasGoal_ = false;
    std::vector<engine::Vec3> path_;
    mutable engine::NavMeshPath query_;  // the last path asked for, kept for its storage
    double pathAt_ = -1;
    engine::Vec3 pathTo_{0};
    engine::Vec3 progressFrom_{0};
    double progressAt_ = 0;
    double unstickUntil_ = -1;
    float unstickSide_ = 1;
    double nextFlickAt_ = 0;
    double seenTargetSince_ = -1;
    double resultSeenAt_ = -1;
    double nextPressAt_ = 0;

    // the pointer
    Gesture gesture_ = Gesture::None;
    bool held_ = false;
    engine::Vec2 pointer_{0, 0};
    engine::Vec2 anchor_{0, 0};
    engine::Vec2 flickEnd_{0, 0};
    int gestureSteps_ = 0;
    int gestureFrames_ = 0;

    int flicks_ = 0;
    int resultPresses_ = 0;
};

}  // namespace bot
