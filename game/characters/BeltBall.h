#pragma once
#include "engine/scene/World.h"

namespace game {

// One ball hanging from the belt. It swings its root with a triangle wave; every swing draws a
// fresh length and amplitude so that the balls of one belt never move in step.
class BeltBall : public engine::Component {
public:
    engine::Ref<engine::SceneObject> root;
    engine::Vec3 startAngle{0};  // rest rotation (Euler degrees); z is the base of each swing
    float elapsedTime = 0;
    float moveTime = 0;
    float moveAngle = 0;
    bool isStop = true;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Init();
    void Play() { Move(); }
    void Move();
    void Attack();
    void Stop() { isStop = true; }
    void Update() override;

private:
    void SetParam(bool isAttack);
};

}  // namespace game
