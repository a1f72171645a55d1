#pragma once
#include <vector>

#include "engine/ink/Brush.h"
#include "engine/scene/World.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class CharacterView;

// The thrown ball. It rides in the thrower's hand with its physics off, flies along the
// thrower's path tween once thrown, and on its first collision costs the character it hit a
// life and paints what it touched, with a splash at every contact and a mark on the floor below.
// Everything else it touches in that same physics step is handled the same way, once each.
class PaintBall : public engine::Component {
public:
    engine::Brush brush;
    engine::Ref<engine::SceneObject> hitEffetct;  // optional splash template
    engine::Ref<engine::Rigidbody> rb;
    std::vector<engine::Ref<engine::Collider>> colliderList;
    float dropBrushScaleRate = 0.7f;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    const engine::Vec3& StartThrowPosition() const { return startThrowPosition_; }
    CharacterView* Thrower() const { return throwCahracter.Get(); }

    void Awake() override;
    void Init(CharacterView& characterView) { throwCahracter = &characterView; }
    virtual void SetColor(const engine::Color& color);
    void SetStartThrowPosition(const engine::Vec3& pos) { startThrowPosition_ = pos; }
    void Throw();
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void PaintFloor(const engine::Vec3& hitPosition);
    engine::Ref<CharacterView> throwCahracter;
    engine::Vec3 startThrowPosition_{0};
    // What the ball has hit; filled only once it is destroyed, so it never outlives the frame
    // (compared, never followed).
    std::vector<const engine::SceneObject*> touched_;
};

}  // namespace game
