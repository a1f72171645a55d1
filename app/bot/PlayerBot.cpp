#include "app/bot/PlayerBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nav/NavMeshSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/CharacterView.h"
#include "game/match/InGameModel.h"
#include "game/match/RoutePoint.h"
#include "game/match/Stage.h"

namespace bot {

using engine::Vec2;
using engine::Vec3;
using Status = game::InGameConstant::InGameStatus;

namespace {

constexpr float kForwardDrag = 120;  // pixels up from where the finger came down: full speed
constexpr float kTurnDrag = 60;      // pixels sideways: turning (beyond the controller's 5)
constexpr float kAimTolerance = 3;   // degrees of heading error left alone
constexpr float kFlickLength = 160;  // pixels; a flick must travel more than 100
constexpr int kFlickSteps = 3;       // fixed steps from press to release: 0.06 s, the quickest band
constexpr int kPressFrames = 3;      // frames a button is held down
constexpr float kRouteReach = 1.3f;  // metres from a route point that count as there
constexpr double kReplanSeconds = 0.5;
constexpr double kProgressSeconds = 2;
constexpr float kProgressMetres = 0.5f;
constexpr double kUnstickSeconds = 0.7;
constexpr float kBadAimChance = 0.2f;  // a flick one throw angle off
constexpr float kOtherLaneChance = 0.25f;  // at a fork, a lane other than the one straight on
constexpr float kBehindTheStartMetres = 15;  // far enough past the start line to fall

float Flat(const Vec3& v) { return std::hypot(v.x, v.z); }

// The throw angles a flick can choose, 15 degrees apart.
float SnapThrowAngle(float offset) { return std::clamp(std::round(offset / 15.0f) * 15.0f, -45.0f, 45.0f); }

}  // namespace

PlayerBot::PlayerBot(engine::World& world, std::uint32_t seed) : world_(world), probe_(world), random_(seed) {}

PlayerBot::~PlayerBot() = default;

float PlayerBot::TurnTowards(const Vec3& forward, const Vec3& direction) {
    const float from = std::atan2(forward.x, forward.z);
    const float to = std::atan2(direction.x, direction.z);
    float d = glm::degrees(to - from);
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

Vec2 PlayerBot::FlickDirection(float throwAngle) {
    // The controller reads a flick's angle counter-clockwise from the screen's right and snaps
    // 90 minus it to a throw angle: 0 for less than 10 degrees off straight up, then bands of
    // 20 degrees (10..30 throws 15, 30..50 throws 30, beyond 50 throws 45). The middle of each.
    const float swipe = throwAngle / 15.0f * 20.0f;
    const float a = glm::radians(90 - swipe);
    return {std::cos(a), std::sin(a)};
}

bool PlayerBot::FrameHasFixedStep(double time, float deltaTime) {
    // The world adds every frame's scaled time to its clock and to its step accumulator alike,
    // so the accumulator is the clock less the whole steps it holds (with the world's own
    // tolerance against rounding).
    const double step = engine::Time::kFixedStep;
    const double accumulated = time - step * std::floor((time + 1e-9) / step);
    return accumulated + deltaTime + 1e-9 >= step;
}

void PlayerBot::ReadFrame(std::vector<engine::InputEvent>& out) {
    now_ = world_.time().timeAsDouble();
    const bool steps = FrameHasFixedStep(now_, world_.time().deltaTime());
    if (gesture_ == Gesture::Press) {  // a button press finishes whatever the match does
        ContinueGesture(steps, out);
        return;
    }
    std::shared_ptr<game::InGameModel> model = probe_.Model();
    game::CharacterControllerBase* player = probe_.Player();
    if (!model || !player) {
        Release(out);
        return;
    }
    if (model != model_) {
        model_ = std::move(model);
        attemptStart_ = now_;
        playing_ = false;
        resultSeenAt_ = -1;
        nextPressAt_ = 0;
    }
    switch (model_->inGameStatus) {
        case Status::Play:
            if (player->CanMove()) {
                if (!playing_) NewAttempt(*player);
                Play(*player, steps, out);
            } else {
                Release(out);
            }
            break;
        case Status::Success:
        case Status::DeathPlayer:
        case Status::Failed:
        case Status::Finish: Result(steps, out); break;
        default: Release(out); break;
    }
}

void PlayerBot::NewAttempt(const game::CharacterControllerBase& player) {
    playing_ = true;
    givingUp_ = false;
    routeTarget_.Reset();
    routeDone_ = false;
    hasGoal_ = false;
    path_.clear();
    pathAt_ = -1;
    progressFrom_ = player.Position();
    progressAt_ = now_;
    unstickUntil_ = -1;
    nextFlickAt_ = now_ + random_.Range(0.2f, 0.8f);
    seenTargetSince_ = -1;

    // The route starts at the route point of the start point the player stands on.
    if (game::Stage* stage = probe_.Stage()) {
        float best = std::numeric_limits<float>::infinity();
        for (const game::StartPoint& start : stage->startPointList) {
            if (!start.Point) continue;
            const float d = Flat(start.Point->transform().position() - player.Position());
            if (d < best) {
                best = d;
                routeTarget_ = start.Route;
            }
        }
    }
    if (!routeTarget_) routeDone_ = true;
}

void PlayerBot::Play(game::CharacterControllerBase& player, bool steps, std::vector<engine::InputEvent>& out) {
    if (ContinueGesture(steps, out)) return;
    const Vec3 position = player.Position();
    if (!givingUp_ && now_ - attemptStart_ >= kGiveUpSeconds) {
        givingUp_ = true;
        edge_.reset();
    }
    if (givingUp_) {
        if (probe_.ShownButton("OnClickRetryButton")) {
            if (held_) {
                Release(out);  // the press goes down next frame, after this release
                return;
            }
            StartPress("OnClickRetryButton", out);
            return;
        }
    } else {
        FollowRoute(position);
        if (TryFlick(player, out)) return;
    }
    Steer(player, steps, out);
}

void PlayerBot::Result(bool steps, std::vector<engine::InputEvent>& out) {
    if (ContinueGesture(steps, out)) return;
    if (held_) {
        Release(out);
        return;
    }
    if (!probe_.ShownButton("OnClickResultButton")) return;
    // A person takes a moment to see the button before pressing it.
    if (resultSeenAt_ < 0) resultSeenAt_ = now_ + random_.Range(0.3f, 0.8f);
    if (now_ < resultSeenAt_ || now_ < nextPressAt_) return;
    if (StartPress("OnClickResultButton", out)) {
        ++resultPresses_;
        nextPressAt_ = now_ + 2;  // pressed again if nothing came of it
    }
}

// ---- gestures --------------------------------------------------------------------------------

bool PlayerBot::ContinueGesture(bool steps, std::vector<engine::InputEvent>& out) {
    switch (gesture_) {
        case Gesture::FlickWait:
            // A touch that goes down in a frame without a fixed step would never be seen as
            // beginning by the controller, which samples the touch in its steps.
            if (steps) {
                Down(anchor_, out);
                gesture_ = Gesture::Flick;
                gestureSteps_ = 0;
            }
            return true;
        case Gesture::Flick:
            if (steps && gestureSteps_ >= kFlickSteps - 1) {
                MoveTo(flickEnd_, out);
                Up(flickEnd_, out);
                gesture_ = Gesture::None;
                ++flicks_;
                nextFlickAt_ = now_ + random_.Range(0.6f, 1.4f);
                return true;
            }
            MoveTo(anchor_ + (flickEnd_ - anchor_) * (static_cast<float>(gestureSteps_ + 1) / kFlickSteps), out);
            if (steps) ++gestureSteps_;
            return true;
        case Gesture::Press:
            if (++gestureFrames_ >= kPressFrames) {
                Up(pointer_, out);
                gesture_ = Gesture::None;
            }
            return true;
        default: return false;
    }
}

bool PlayerBot::StartPress(const char* handler, std::vector<engine::InputEvent>& out) {
    engine::Button* button = probe_.ShownButton(handler);
    const engine::UIRect* rect = button ? button->GetComponent<engine::UIRect>() : nullptr;
    if (!rect) return false;
    Down(rect->ScreenRect().center(), out);
    gesture_ = Gesture::Press;
    gestureFrames_ = 0;
    return true;
}

void PlayerBot::Release(std::vector<engine::InputEvent>& out) {
    if (gesture_ == Gesture::FlickWait) gesture_ = Gesture::None;
    if (!held_) return;
    // Back where the finger came down first: a release far from there could read as a flick.
    MoveTo(anchor_, out);
    Up(anchor_, out);
    gesture_ = Gesture::None;
}

// Whole pixels, as a screen reports them; a recording of them then replays to the bit.
Vec2 PlayerBot::Pixel(const Vec2& p) { return glm::round(p); }

void PlayerBot::Down(const Vec2& at, std::vector<engine::InputEvent>& out) {
    pointer_ = Pixel(at);
    out.push_back(engine::InputEvent::MouseDown(0, pointer_));
    held_ = true;
}

void PlayerBot::MoveTo(const Vec2& to, std::vector<engine::InputEvent>& out) {
    if (Pixel(to) == pointer_) return;
    pointer_ = Pixel(to);
    out.push_back(engine::InputEvent::MouseMove(pointer_));
}

void PlayerBot::Up(const Vec2& at, std::vector<engine::InputEvent>& out) {
    pointer_ = Pixel(at);
    out.push_back(engine::InputEvent::MouseUp(0, pointer_));
    held_ = false;
}

// ---- steering ----------------------------------------------------------------------------------

void PlayerBot::Steer(const game::CharacterControllerBase& player, bool steps, std::vector<engine::InputEvent>& out) {
    const Vec3 position = player.Position();
    if (!held_) {
        if (!steps) return;
        // Low on the screen and clear of the HUD, where a thumb rests.
        const Vec2 screen = engine::Screen::SizeOf(&world_);
        anchor_ = {screen.x * 0.5f, screen.y * 0.3f};
        if (const auto* ui = world_.GetSystem<engine::UISystem>())
            for (float lift = 0; ui->FrontMostAt(anchor_) && lift < screen.y * 0.4f; lift += 60) anchor_.y = screen.y * 0.3f + lift;
        Down(anchor_, out);
        gesture_ = Gesture::Steer;
        return;
    }

    if (now_ - progressAt_ >= kProgressSeconds) {
        if (Flat(position - progressFrom_) < kProgressMetres && !givingUp_) {
            unstickUntil_ = now_ + kUnstickSeconds;
            unstickSide_ = random_.Value() < 0.5f ? -1.0f : 1.0f;
            pathAt_ = -1;
        }
        progressFrom_ = position;
        progressAt_ = now_;
    }

    Vec2 drag{0, kForwardDrag};
    if (now_ < unstickUntil_) {
        drag = {unstickSide_ * kTurnDrag, -kForwardDrag};  // back off, turning
    } else {
        const game::CharacterView* body = player.Character();
        const Vec3 forward = body ? body->transform().forward() : engine::math::kForward;
        const float error = TurnTowards(forward, SteeringPoint(position) - position);
        if (std::abs(error) > kAimTolerance) drag.x = error > 0 ? kTurnDrag : -kTurnDrag;
        if (std::abs(error) > 60) drag.y = kForwardDrag * 0.2f;  // turn nearly on the spot
    }
    MoveTo(anchor_ + drag, out);
}

void PlayerBot::FollowRoute(const Vec3& position) {
    for (int hops = 0; hops < 4 && !routeDone_; ++hops) {  // a few points may lie close together
        const game::RoutePoint* target = routeTarget_.Get();
        if (!target) {
            routeDone_ = true;
            break;
        }
        const Vec3 at = target->transform().position();
        const bool reached = Flat(at - position) < kRouteReach;
        if (!reached) break;
        std::vector<const game::RoutePoint*> next;
        for (const game::NextRoutePoint& edge : target->nextRoutePointList)
            if (edge.Route) next.push_back(edge.Route.Get());
        if (next.empty()) {
            routeDone_ = true;
            goal_ = at;
            break;
        }
        // Mostly the lane straight on, as a person keeps to their line; now and then another.
        const game::RoutePoint* chosen = next.front();
        if (random_.Value() < kOtherLaneChance) {
            chosen = next[static_cast<std::size_t>(random_.Range(0, static_cast<int>(next.size())))];
        } else {
            for (const game::RoutePoint* n : next)
                if (std::abs(n->transform().position().x - at.x) < std::abs(chosen->transform().position().x - at.x)) chosen = n;
        }
        routeTarget_ = const_cast<game::RoutePoint*>(chosen);
        pathAt_ = -1;
    }
    if (routeDone_ && !hasGoal_) {
        hasGoal_ = true;
        if (const engine::SceneObject* goal = world_.FindWithTag("Goal")) goal_ = goal->transform().position();
        else goal_ += Vec3(0, 0, 5);
        pathAt_ = -1;
    }
}

Vec3 PlayerBot::Destination(const Vec3& position) {
    if (givingUp_) {
        if (!edge_) edge_ = BehindTheStart(position);
        return edge_ ? *edge_ : position - engine::math::kForward * 5.0f;
    }
    if (routeDone_) return goal_;
    const game::RoutePoint* target = routeTarget_.Get();
    return target ? target->transform().position() : position + engine::math::kForward;
}

Vec3 PlayerBot::SteeringPoint(const Vec3& position) {
    const Vec3 destination = Destination(position);
    if (givingUp_) return destination;  // straight over the edge, whatever the mesh says
    if (pathAt_ < 0 || now_ - pathAt_ >= kReplanSeconds || Flat(destination - pathTo_) > 0.5f) {
        pathAt_ = now_;
        pathTo_ = destination;
        path_.clear();
        if (auto* nav = world_.GetSystem<engine::NavMeshSystem>()) {
            nav->CalculatePath(position, destination, query_);
            if (query_.status != engine::NavMeshPathStatus::Invalid) path_.assign(query_.corners.begin(), query_.corners.end());
        }
    }
    for (const Vec3& corner : path_)
        if (Flat(corner - position) > 0.6f) return corner;
    return destination;
}

bool PlayerBot::OpenGroundTo(const Vec3& from, const Vec3& to, float distance) const {
    // A block or a wall cuts a hole in the walkable mesh, so the way round it is longer than
    // the straight line; a way nearly as short as the line has nothing standing on it.
    const auto* nav = world_.GetSystem<engine::NavMeshSystem>();
    if (!nav) return true;
    nav->CalculatePath(from, to, query_);
    return query_.status == engine::NavMeshPathStatus::Complete && query_.Length() <= distance * 1.05f + 0.3f;
}

std::optional<Vec3> PlayerBot::BehindTheStart(const Vec3& position) {
    game::Stage* stage = probe_.Stage();
    if (!stage) return std::nullopt;
    // The start line is the one edge every stage leaves open: behind the start point nearest
    // to the player, away from its first route point.
    const game::StartPoint* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const game::StartPoint& start : stage->startPointList) {
        if (!start.Point || !start.Route) continue;
        const float d = Flat(start.Point->transform().position() - position);
        if (d < best) {
            best = d;
            nearest = &start;
        }
    }
    if (!nearest) return std::nullopt;
    const Vec3 at = nearest->Point->transform().position();
    Vec3 away = at - nearest->Route->transform().position();
    away.y = 0;
    if (glm::length(away) < 1e-3f) return std::nullopt;
    return at + glm::normalize(away) * kBehindTheStartMetres;
}

// ---- flicks ----------------------------------------------------------------------------------

bool PlayerBot::TryFlick(const game::CharacterControllerBase& player, std::vector<engine::InputEvent>& out) {
    const game::CharacterView* body = player.Character();
    if (!body || body->IsAttacking() || now_ < nextFlickAt_ || !model_ || !model_->characterInfoList) return false;
    const Vec3 position = player.Position();
    const Vec3 forward = body->transform().forward();
    float best = std::numeric_limits<float>::infinity();
    float bestAngle = 0;
    for (const auto& entry : *model_->characterInfoList) {
        const game::CharacterControllerBase* rival = entry.Get();
        if (!rival || rival == &player || rival->IsFailed() || !rival->Character() ||
            !rival->Character()->sceneObject().activeInHierarchy())
            continue;
        const Vec3 to = rival->Position() - position;
        const float distance = Flat(to);
        if (distance < 1 || distance > kAttackRange || std::abs(to.y) > 2) continue;
        const float offset = TurnTowards(forward, to);
        if (std::abs(offset) > 50) continue;
        const float angle = SnapThrowAngle(offset);
        // The throws go 15 degrees apart: only a rival near one of their lines is worth it.
        if (distance * std::sin(glm::radians(std::abs(offset - angle))) > 0.45f) continue;
        if (distance >= best || !OpenGroundTo(position, rival->Position(), distance)) continue;
        best = distance;
        bestAngle = angle;
    }
    if (!std::isfinite(best)) {
        seenTargetSince_ = -1;
        return false;
    }
    // A person needs a moment between seeing a rival and flicking at it.
    if (seenTargetSince_ < 0) seenTargetSince_ = now_ + random_.Range(0.1f, 0.45f);
    if (now_ < seenTargetSince_) return false;
    seenTargetSince_ = -1;
    if (random_.Value() < kBadAimChance) bestAngle = std::clamp(bestAngle + (random_.Value() < 0.5f ? -15.0f : 15.0f), -45.0f, 45.0f);

    Release(out);
    if (anchor_ == Vec2(0, 0)) anchor_ = engine::Screen::SizeOf(&world_) * Vec2(0.5f, 0.3f);
    flickEnd_ = anchor_ + FlickDirection(bestAngle) * kFlickLength;
    gesture_ = Gesture::FlickWait;
    return true;
}

}  // namespace bot
