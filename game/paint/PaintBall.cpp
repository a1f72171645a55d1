#include "game/paint/PaintBall.h"

#include <algorithm>

#include "engine/ink/InkCanvas.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CharacterView.h"
#include "game/paint/PaintExplosionEffect.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kFloorRayLength = 10;
// A thrown ball is gone at its first touch, within a second or two; one still about this long
// after its throw has missed everything and is falling past the stage, and would otherwise
// fall (and cost a physics body) for the rest of the run.
constexpr float kMissedBallLifetime = 10;
}

void PaintBall::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("brush", &PaintBall::brush)
        .Add("hitEffetct", &PaintBall::hitEffetct)
        .Add("rb", &PaintBall::rb)
        .Add("colliderList", &PaintBall::colliderList)
        .Add("dropBrushScaleRate", &PaintBall::dropBrushScaleRate);
}

void PaintBall::Awake() {
    if (auto* renderer = GetComponentInChildren<engine::MeshRenderer>(true)) renderer->material().color = brush.color;
    if (rb) rb->SetUseGravity(false);
    for (auto& c : colliderList)
        if (c) c->SetEnabled(false);
}

void PaintBall::SetColor(const engine::Color& color) {
    if (auto* renderer = GetComponentInChildren<engine::MeshRenderer>(true)) renderer->material().color = color;
    brush.color = color;
}

void PaintBall::Throw() {
    if (rb) rb->SetUseGravity(true);
    for (auto& c : colliderList)
        if (c) c->SetEnabled(true);
    world().Destroy(sceneObject(), kMissedBallLifetime);
}

void PaintBall::OnCollisionEnter(const engine::Collision& collision) {
    const engine::SceneObject* other = collision.gameObject;
    CharacterView* view = nullptr;
    if (other && other->CompareTag("Character")) {
        view = other->GetComponent<CharacterView>();
        if (!view || view == throwCahracter.Get()) return;
    }
    // The ball leaves at the end of the frame, so every contact of the step it hit in still
    // arrives: a rival touched together with the floor is hit whichever is reported first.
    // Each object counts once, however many of its parts report it.
    if (std::find(touched_.begin(), touched_.end(), other) != touched_.end()) return;
    touched_.push_back(other);
    // A character already out has no life left to lose: the ball only paints its fallen body.
    if (view && !view->IsFailed()) view->HitAttackItem(startThrowPosition_, throwCahracter.Get());
    world().Destroy(sceneObject());
    for (const engine::ContactPoint& contact : collision.contacts) {
        if (contact.otherCollider)
            if (auto* canvas = contact.otherCollider->GetComponent<engine::InkCanvas>()) canvas->Paint(brush, contact.point);
        if (hitEffetct) {
            engine::SceneObject& splash = world().Instantiate(*hitEffetct);
            if (auto* effect = splash.GetComponent<PaintExplosionEffect>()) effect->SetColor(brush.color);
            splash.transform().SetPosition(contact.point);
        }
        PaintFloor(contact.point);
    }
}

void PaintBall::PaintFloor(const Vec3& hitPosition) {
    auto& physics = engine::PhysicsWorld::Of(world());
    const auto hit = physics.Raycast(hitPosition, {0, -1, 0}, kFloorRayLength, physics.GetMask({"Paint"}));
    if (!hit || !hit->collider) return;
    auto* canvas = hit->collider->GetComponent<engine::InkCanvas>();
    if (!canvas) return;
    brush.SetScale(dropBrushScaleRate * canvas->maxBrushScale);
    canvas->Paint(brush, hit->point);
}

}  // namespace game

SPLAT_COMPONENT(game::PaintBall)
