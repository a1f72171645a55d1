/*
 * Runs one character's match state and turns what its body touches into results. Init resets life
 * and flags, then hands the body two callbacks; from there a hit travels from playerView to
 * HitEvent, on to Damage and, once life is used up, to Death, which knocks the body out. Goal
 * contacts and falls only raise the flags behind IsGoaled and IsFailed. Init must come before
 * StartGame, because it clears canMove.
 */
#include "game/characters/CharacterControllerBase.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/Material.h"
#include "game/characters/CharacterCameraRig.h"
#include "game/characters/PlayerView.h"
#include "game/characters/RagdollCharacterView.h"
#include "game/hud/LifeView.h"
#include "game/match/Stage.h"

namespace game {

using Hit = InGameConstant::HitEvent;

void CharacterControllerBase::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("root", &CharacterControllerBase::root)
        .Add("playerView", &CharacterControllerBase::playerView)
        .Add("lifeView", &CharacterControllerBase::lifeView)
        .Add("cameraController", &CharacterControllerBase::cameraController)
        .Add("isEnableVibe", &CharacterControllerBase::isEnableVibe)
        .Add("startLife", &CharacterControllerBase::startLife)
        .Add("moveSpeed", &CharacterControllerBase::moveSpeed)
        .Add("rotateAngle", &CharacterControllerBase::rotateAngle)
        .Add("iconColor", &CharacterControllerBase::iconColor)
        .Add("colorMaterialList", &CharacterControllerBase::colorMaterialList);
}

engine::Vec3 CharacterControllerBase::Position() const { return playerView ? playerView->Position() : engine::Vec3(0); }

CharacterView* CharacterControllerBase::Character() const { return playerView.Get(); }

void CharacterControllerBase::Init(Stage* stageIn, int startIndex, std::shared_ptr<const CharacterList> characterList) {
    transform().SetPosition(engine::Vec3(0));
    stage = stageIn;
    if (root) root->SetActive(true);
    characterControllerList = std::move(characterList);
    canMove = false;
    isMove = false;
    currentLife = startLife;
    isGoaled_ = false;
    isFailed_ = false;

    if (playerView) {
        engine::SceneObject* start = nullptr;
        if (stage) {
            try {
                // A start index the stage does not have leaves start null, which the body's Init
                // takes as the origin with no rotation.
                start = stage->GetStartPoint(startIndex).Point.Get();
            } catch (const std::out_of_range& e) {
                engine::Log::Error(type().name + " on '" + sceneObject().name() + "': " + e.what() +
                                   "; starting at the origin");
            }
        }
        // The body keeps these callbacks, so they hold a Ref and test it: a hit reported after
        // this controller is destroyed is dropped.
        engine::Ref<CharacterControllerBase> self(this);
        playerView->Init(
            start,
            [self](Hit hit, float value) {
                if (self) self->HitEvent(hit, value);
            },
            [self](RoutePoint* point) {
                if (self) self->HitRoutePointEvent(point);
            });
    }
    if (lifeView)
        lifeView->Init(static_cast<int>(currentLife), static_cast<int>(startLife),
                       playerView ? &playerView->sceneObject() : nullptr);
    SetColor();
}

void CharacterControllerBase::SetColor() {
    beforeColorList.clear();
    for (const auto& material : colorMaterialList) {
        if (!material) {
            // White fills the slot of an empty material so that both lists keep the same indexes,
            // which OnDestroy relies on.
            beforeColorList.push_back(engine::Color::White());
            continue;
        }
        beforeColorList.push_back(material->color);
        material->color = {iconColor.r, iconColor.g, iconColor.b, material->color.a};
    }
    if (playerView) playerView->SetColor(iconColor);
}

void CharacterControllerBase::Update() {
    // A fall to height -5 or lower only sets the flag: life is untouched and no ragdoll starts.
    // The height is ignored before StartGame and after Success or Death.
    if (canMove && playerView && playerView->Position().y <= kFallOutHeight) isFailed_ = true;
}

void CharacterControllerBase::Attack(float forwardRate, float throwAngle) {
    if (playerView) playerView->Attack(forwardRate, throwAngle);
}

void CharacterControllerBase::Damage() {
    // With startLife 3 the third hit brings life to 0 and calls Death; with the default of 1 the
    // first hit does.
    currentLife -= 1;
    if (currentLife <= 0) {
        isFailed_ = true;
        Death();
    }
    if (lifeView) lifeView->SetDamage(static_cast<int>(currentLife));
}

void CharacterControllerBase::HitEvent(Hit hitEvent, float) {
    switch (hitEvent) {
        case Hit::Coin: MobileVibe(); break;
        case Hit::AttackItem: Damage(); break;
        case Hit::Goal: isGoaled_ = true; break;
        default: break;
    }
}

void CharacterControllerBase::MobileVibe() {
    if (!isEnableVibe) return;
    engine::DeviceServices::Of(world()).Vibrate(10);
}

void CharacterControllerBase::Success() {
    canMove = false;
    if (playerView) playerView->Goal();
}

void CharacterControllerBase::Death() {
    canMove = false;
    if (!playerView || playerView->IsFailed()) return;
    if (RagdollCharacterView* ragdoll = playerView->Ragdoll())
        if (cameraController && ragdoll->LoseCameraPoint())
            cameraController->SetBeforeResultCameraTarget(*ragdoll->LoseCameraPoint(), false);
    bool isLast = false;
    if (characterControllerList) {
        // Counts the others still standing, this character left out. With four characters and one
        // already out, the next knock-out finds two and is not the last; the one after it finds
        // one, and Failed then pushes the ragdoll twice as hard.
        int standing = 0;
        for (const auto& other : *characterControllerList) {
            if (!other || other.Get() == this) continue;
            const CharacterView* body = other->Character();
            if (body && !body->IsFailed()) ++standing;
        }
        isLast = standing < 2;
    }
    playerView->Failed(isLast);
}

void CharacterControllerBase::OnDestroy() {
    for (std::size_t i = 0; i < colorMaterialList.size() && i < beforeColorList.size(); ++i)
        if (colorMaterialList[i]) colorMaterialList[i]->color = beforeColorList[i];
}

// Measures the swipe from straight up, positive to the right, then picks a band. A swipe at 90
// gives 0; one at 75 gives a = 15 and returns 15; one at 60 gives a = 30, which is no longer below
// 30, and returns 30.
float CharacterControllerBase::GetThrowAngle(float angle) {
    const float a = 90 - angle;
    if (a < -50) return -45;
    if (a < -30) return -30;
    if (a < -10) return -15;
    if (a < 10) return 0;
    if (a < 30) return 15;
    if (a < 50) return 30;
    return 45;
}

}  // namespace game

SPLAT_COMPONENT(game::CharacterControllerBase)
