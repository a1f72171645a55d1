#pragma once
#include "game/characters/CharacterControllerBase.h"

namespace game {

class Joystick;

// The player's character under one finger: while it is down the character runs and turns
// relative to where the touch began (a virtual joystick centred there), and a quick flick
// throws, its direction choosing the throw angle and its speed the distance. The touch is
// sampled once per physics step, in Move.
class PlayerController : public CharacterControllerBase {
public:
    engine::Ref<engine::SceneObject> resultEffectRoot;
    bool isDebugMoveStop = false;  // kept for the scene data; nothing reads it
    engine::Ref<Joystick> joystickScript;
    float maxAttackRange = 12;
    float swipeTime = 0.25f;
    float minSwipeLength = 100;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Awake() override;
    void Init(Stage* stage, int startIndex, std::shared_ptr<const CharacterList> characterList) override;
    void StartGame() override;
    void Move() override;
    void Success() override;
    void Death() override;

    // The throw distance factor a flick of the current touch's length would get.
    float GetSwipePower() const { return SwipePower(touchEndTime); }
    // The distance factor of a flick lasting `seconds`: the quicker, the further.
    float SwipePower(float seconds) const;

    bool IsDragging() const { return isDragging; }
    bool IsMove() const { return isMove; }
    bool IsShowJoystic() const { return isShowJoystic; }
    engine::Vec3 PrevTouchPosition() const { return prevTouchPosition; }
    float TouchEndTime() const { return touchEndTime; }

    static constexpr float kTurnDeadZone = 5;  // pixels to the side before the character turns

private:
    void ShowJoystick(bool shown);
    void EndTouch(const engine::Vec3& p);

    bool isDragging = false;
    engine::Vec3 prevTouchPosition{0};
    float touchEndTime = 0;
    int touchSteps = 0;  // touchEndTime in whole steps
    bool isShowJoystic = true;
};

}  // namespace game
