#pragma once
// The Sandbox scene's director (assets/scenes/Sandbox.json): puts its characters on the stage's
// start points and has them throw at each other in turn, so the scene plays by itself.
#include <vector>

#include "engine/scene/World.h"

namespace game {
class CharacterControllerBase;
class Stage;
}  // namespace game

namespace sample {

// Each character throws at the next one every `throwInterval` seconds, the turns spread evenly
// over the interval, aimed at the target's feet give or take `aimSpread` degrees (drawn from
// the world's generator, so a seed replays the same throws). Once fewer than two stand, a new
// round starts `newRoundDelay` seconds later.
class SandboxDirector : public engine::Component {
public:
    std::vector<engine::Ref<game::CharacterControllerBase>> characters;
    engine::Ref<game::Stage> stage;
    float throwInterval = 2;
    float aimSpread = 8;
    float newRoundDelay = 4;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void Start() override;

private:
    void NewRound();
    int Standing() const;
    void ThrowAt(game::CharacterControllerBase& thrower, const game::CharacterControllerBase& target);
    engine::Routine Play();
};

}  // namespace sample
