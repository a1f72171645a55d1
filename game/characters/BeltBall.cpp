/*
 * Swings the root out and back by moveAngle, drawing new values after each swing. Move keeps the
 * swings coming until Stop, while Attack plays a single one; in both cases a swing under way runs
 * to its end, because Update rests only when isStop is set and elapsedTime is 0.
 */
#include "game/characters/BeltBall.h"

#include <algorithm>

namespace game {

void BeltBall::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("root", &BeltBall::root).Add("startAngle", &BeltBall::startAngle);
}

void BeltBall::SetParam(bool isAttack) {
    engine::Random& random = world().random();
    moveTime = static_cast<float>(random.Range(0, 4) + 1) * 0.1f;
    moveAngle = static_cast<float>(random.Range(0, 5) + 1) * 9.0f;
    if (isAttack) {
        moveTime = random.Range(0.25f, 0.75f);
        moveAngle *= 1.25f;
    }
}

void BeltBall::Init() {
    isStop = true;
    elapsedTime = 0;
    if (root) root->transform().SetLocalRotation(engine::math::Euler(startAngle));
}

void BeltBall::Move() {
    if (!isStop) return;
    isStop = false;
    elapsedTime = 0;
    SetParam(false);
}

void BeltBall::Attack() {
    SetParam(true);
    isStop = true;
    // Starting a tenth of the way in keeps elapsedTime off 0, without which Update would take the
    // stopped ball for a resting one.
    elapsedTime = moveTime * 0.1f;
}

void BeltBall::Update() {
    if (isStop && elapsedTime == 0) return;
    elapsedTime = std::min(elapsedTime + time().deltaTime(), moveTime);
    // A ball that never drew a swing has nothing to play.
    const float r = moveTime > 0 ? elapsedTime / moveTime : 1.0f;
    // s climbs to 0.5 at half time and falls back to 0, hence the doubling below: a moveAngle of
    // 18 peaks at 18 degrees past startAngle.z.
    const float s = r <= 0.5f ? r : 1.0f - r;
    const float a = startAngle.z + moveAngle * 2.0f * s;
    if (root) root->transform().SetLocalRotation(engine::math::Euler({0.2f * a, 0, a}));
    if (elapsedTime >= moveTime) {
        elapsedTime = 0;
        SetParam(false);
    }
}

}  // namespace game

SPLAT_COMPONENT(game::BeltBall)
