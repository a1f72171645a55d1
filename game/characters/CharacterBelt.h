#pragma once
#include <vector>

#include "engine/scene/World.h"
#include "game/characters/BeltBall.h"

namespace game {

// The belt of balls a character wears: passes the character's motion changes on to each ball.
// Purely visual; it does not count the balls a character may throw.
class CharacterBelt : public engine::Component {
public:
    std::vector<engine::Ref<BeltBall>> beltBallList;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Init();
    void Move();
    void Attack();
    void Stop();
};

}  // namespace game
