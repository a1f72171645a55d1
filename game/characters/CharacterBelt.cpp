/*
 * Fans the four motion calls out to the balls in list order, testing each reference on each call,
 * so balls may vanish between calls and an empty list makes every call do nothing.
 */
#include "game/characters/CharacterBelt.h"

namespace game {

void CharacterBelt::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("beltBallList", &CharacterBelt::beltBallList);
}

// A ball destroyed with its object is simply skipped.
void CharacterBelt::Init() {
    for (auto& b : beltBallList)
        if (b) b->Init();
}
void CharacterBelt::Move() {
    for (auto& b : beltBallList)
        if (b) b->Move();
}
void CharacterBelt::Attack() {
    for (auto& b : beltBallList)
        if (b) b->Attack();
}
void CharacterBelt::Stop() {
    for (auto& b : beltBallList)
        if (b) b->Stop();
}

}  // namespace game

SPLAT_COMPONENT(game::CharacterBelt)
