/*
 * Runs an endless throwing match among the listed characters. Start checks the fields, sets up the
 * first round and starts the Play coroutine, which waits, picks a thrower and a target and hands
 * both to ThrowAt. When too few are left standing, Play calls NewRound and carries on with the
 * same loop.
 */
#include "app/sample/SandboxDirector.h"

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/TreePrinter.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/CharacterView.h"
#include "game/match/Stage.h"

namespace sample {

using game::CharacterControllerBase;

void SandboxDirector::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("characters", &SandboxDirector::characters)
        .Add("stage", &SandboxDirector::stage)
        .Add("throwInterval", &SandboxDirector::throwInterval)
        .Add("aimSpread", &SandboxDirector::aimSpread)
        .Add("newRoundDelay", &SandboxDirector::newRoundDelay);
}

void SandboxDirector::Start() {
    const std::string who = "SandboxDirector on '" + engine::ObjectPath(sceneObject()) + "': ";
    // Each failed check logs and returns before the round or the routine begins, so Play can count
    // on at least two slots.
    if (characters.size() < 2) {
        engine::Log::Error(who + "needs at least two characters, has " + std::to_string(characters.size()));
        return;
    }
    for (std::size_t i = 0; i < characters.size(); ++i)
        if (!characters[i]) {
            engine::Log::Error(who + "character " + std::to_string(i) + " is not set");
            return;
        }
    if (!stage) {
        engine::Log::Error(who + "has no stage to start the characters on");
        return;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(throwInterval > 0)) {
        engine::Log::Error(who + "throwInterval must be above 0, is " + std::to_string(throwInterval));
        return;
    }
    NewRound();
    StartRoutine(Play());
}

void SandboxDirector::NewRound() {
    // The characters' own controllers take the start points in list order, as a match would.
    const auto list = std::make_shared<CharacterControllerBase::CharacterList>(characters.begin(), characters.end());
    for (std::size_t i = 0; i < characters.size(); ++i)
        if (characters[i]) characters[i]->Init(stage.Get(), static_cast<int>(i), list);
    // A second pass, so that no character starts while a later one has yet to be initialised for
    // this round.
    for (auto& c : characters)
        if (c) c->StartGame();
}

int SandboxDirector::Standing() const {
    int n = 0;
    // An empty slot counts as not standing, the same as a failed character.
    for (const auto& c : characters) n += c && !c->IsFailed() ? 1 : 0;
    return n;
}

void SandboxDirector::ThrowAt(CharacterControllerBase& thrower, const CharacterControllerBase& target) {
    game::CharacterView* body = thrower.Character();
    const game::CharacterView* other = target.Character();
    if (!body || !other || body->IsAttacking()) return;
    engine::Vec3 to = other->Position() - body->Position();
    // Distance and heading are measured on the ground plane, so a height difference changes
    // neither.
    to.y = 0;
    const float distance = glm::length(to);
    // Too close, the heading means nothing; without forward power, the division below has no
    // usable result.
    if (distance < 0.01f || body->forwardPower <= 0) return;
    // Headings about y, positive towards the body's right, as the throw's angle counts them.
    const engine::Vec3 forward = body->transform().forward();
    float angle = glm::degrees(std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z));
    // Takes the short way round: headings of 170 and -170 differ by 340, which becomes -20.
    angle = std::remainder(angle, 360.0f);
    angle += world().random().Range(-aimSpread, aimSpread);
    // The throw lands forwardPower times its rate ahead: a rate that lands it at the target's feet.
    thrower.Attack(distance / body->forwardPower, angle);
}

engine::Routine SandboxDirector::Play() {
    const int count = static_cast<int>(characters.size());
    int turn = 0;
    for (;;) {
        // With an interval of 2 and four characters a turn comes every 0.5 seconds, so each
        // character's own comes round every 2.
        co_await engine::WaitSeconds{throwInterval / static_cast<float>(count)};
        if (Standing() < 2) {
            co_await engine::WaitSeconds{newRoundDelay};
            NewRound();
            continue;  // the turns go on where they were, so the last round's target throws first
        }
        CharacterControllerBase* thrower = characters[turn].Get();
        // The next one along that still stands.
        CharacterControllerBase* target = nullptr;
        // Starting at 1 and stopping before count leaves the thrower out: with four characters and
        // turn 2 it tries 3, 0, then 1.
        for (int k = 1; k < count && !target; ++k) {
            CharacterControllerBase* c = characters[(turn + k) % count].Get();
            if (c && !c->IsFailed()) target = c;
        }
        if (thrower && !thrower->IsFailed() && target) ThrowAt(*thrower, *target);
        // The turn moves on even when nobody threw, so a fallen character's slot passes as a
        // pause.
        turn = (turn + 1) % count;
    }
}

}  // namespace sample

SPLAT_COMPONENT(sample::SandboxDirector)
