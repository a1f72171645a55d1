#include "game/characters/CharacterAnimationEventController.h"

#include "engine/core/Log.h"

namespace game {

void CharacterAnimationEventController::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("rotateRoot", &CharacterAnimationEventController::rotateRoot)
        .Add("footprint", &CharacterAnimationEventController::footprint)
        .Add("leftFootPrintPosition", &CharacterAnimationEventController::leftFootPrintPosition)
        .Add("rightFootPrintPosition", &CharacterAnimationEventController::rightFootPrintPosition);
}

void CharacterAnimationEventController::OnAnimationEvent(const std::string& name) {
    if (name == "OnReleaseBall") OnReleaseBall();
    else if (name == "OnMakeLeftFootprint") OnMakeLeftFootprint();
    else if (name == "OnMakeRightFootprint") OnMakeRightFootprint();
}

void CharacterAnimationEventController::OnReleaseBall() {
    if (callbackReleaseBall_) callbackReleaseBall_();
}

engine::SceneObject* CharacterAnimationEventController::MakeFootprint(const engine::Ref<engine::SceneObject>& at) {
    // A model without footprints (or with half its set-up) simply leaves none.
    if (!footprint || !at) return nullptr;
    const engine::Quat rotation = rotateRoot ? rotateRoot->transform().rotation() : engine::Quat(1, 0, 0, 0);
    return &world().Instantiate(*footprint, at->transform().position(), rotation);
}

void CharacterAnimationEventController::OnMakeLeftFootprint() { MakeFootprint(leftFootPrintPosition); }

void CharacterAnimationEventController::OnMakeRightFootprint() {
    engine::SceneObject* print = MakeFootprint(rightFootPrintPosition);
    if (!print) return;
    if (print->childCount() == 0) {
        engine::Log::Error("CharacterAnimationEventController on '" + sceneObject().name() + "': the footprint template '" +
                           footprint->name() + "' has no child to mirror");
        return;
    }
    engine::Transform& mirrored = print->child(0).transform();
    engine::Vec3 scale = mirrored.localScale();
    scale.x = -scale.x;
    mirrored.SetLocalScale(scale);
}

}  // namespace game

SPLAT_COMPONENT(game::CharacterAnimationEventController)
