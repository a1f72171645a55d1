#pragma once
#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "game/match/InGameConstant.h"
#include "game/match/InGameModel.h"

namespace engine {
class Material;
}

namespace game {

class CharacterCameraRig;
class CharacterView;
class LifeView;
class PlayerView;
class RoutePoint;
class Stage;

// The common controller of every character of a match: its life, whether it may move, whether
// it reached the goal or is out; it colours the character, turns the body's hit reports into
// damage and goal, and plays the goal and the knock-out.
class CharacterControllerBase : public engine::Component {
public:
    using CharacterList = InGameModel::CharacterList;

    engine::Ref<engine::SceneObject> root;
    engine::Ref<PlayerView> playerView;
    engine::Ref<LifeView> lifeView;
    engine::Ref<CharacterCameraRig> cameraController;  // optional until the rig exists
    bool isEnableVibe = false;
    float startLife = 1;
    float moveSpeed = 5;
    float rotateAngle = 5;
    engine::Color iconColor = engine::Color::White();
    std::vector<std::shared_ptr<engine::Material>> colorMaterialList;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    // ---- properties
    bool IsGoaled() const { return isGoaled_; }
    bool IsFailed() const { return isFailed_; }
    engine::Vec3 Position() const;
    CharacterView* Character() const;
    engine::Color IconColor() const { return iconColor; }
    float CurrentLife() const { return currentLife; }
    bool CanMove() const { return canMove; }

    // ---- operations (the match controller calls them through this class)
    void OnEnable() override {}
    virtual void Init(Stage* stage, int startIndex, std::shared_ptr<const CharacterList> characterList);
    virtual void SetColor();
    virtual void StartGame() { canMove = true; }
    void Update() override;
    virtual void Move() {}
    virtual void Attack(float forwardRate, float throwAngle);
    virtual void Damage();
    virtual void HitEvent(InGameConstant::HitEvent hitEvent, float value);
    virtual void HitRoutePointEvent(RoutePoint*) {}
    virtual void Success();
    virtual void Death();
    void OnDestroy() override;

    // A swipe direction (degrees from the screen's rightward axis, counter-clockwise) snapped
    // to one of seven yaw offsets from -45 to 45 relative to the character's facing.
    static float GetThrowAngle(float angle);

    static constexpr float kFallOutHeight = -5;

protected:
    void SetGoaled(bool value) { isGoaled_ = value; }
    void SetFailed(bool value) { isFailed_ = value; }

    Stage* stage = nullptr;
    float currentLife = 0;
    bool canMove = false;
    bool isMove = false;
    std::shared_ptr<const CharacterList> characterControllerList;

private:
    void MobileVibe();
    std::vector<engine::Color> beforeColorList;
    bool isGoaled_ = false;
    bool isFailed_ = false;
};

}  // namespace game
