/*
 * Turns named animation events into a ball-release callback and footprints. Both feet share one
 * template: a left print is used as instantiated, a right one has its first child mirrored.
 * Missing scene data costs only the print or its mirroring and is logged once for each kind of
 * gap.
 */
#include "game/characters/CharacterAnimationEventController.h"

#include "engine/core/Log.h"
#include "engine/scene/TreePrinter.h"

namespace game {

void CharacterAnimationEventController::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("rotateRoot", &CharacterAnimationEventController::rotateRoot)
        .Add("footprint", &CharacterAnimationEventController::footprint)
        .Add("leftFootPrintPosition", &CharacterAnimationEventController::leftFootPrintPosition)
        .Add("rightFootPrintPosition", &CharacterAnimationEventController::rightFootPrintPosition);
}

// Names must match exactly; any other event is ignored.
void CharacterAnimationEventController::OnAnimationEvent(const std::string& name) {
    if (name == "OnReleaseBall") OnReleaseBall();
    else if (name == "OnMakeLeftFootprint") OnMakeLeftFootprint();
    else if (name == "OnMakeRightFootprint") OnMakeRightFootprint();
}

void CharacterAnimationEventController::OnReleaseBall() {
    if (callbackReleaseBall_) callbackReleaseBall_();
}

void CharacterAnimationEventController::ReportOnce(Missing part, engine::LogLevel level, const std::string& what) {
    // Each Missing value owns one bit of reported_, so a value of 2 uses mask 4, and different
    // gaps are still reported separately.
    const unsigned bit = 1u << static_cast<unsigned>(part);
    if (reported_ & bit) return;
    // Steps come several times a second: one report per model is enough to find the data.
    reported_ |= bit;
    engine::Log::Write(level, type().name + " on '" + engine::ObjectPath(sceneObject()) + "': " + what);
}

// Returns the new print so that the caller can adjust it, or null when the template or that foot's
// point is not set.
engine::SceneObject* CharacterAnimationEventController::MakeFootprint(const engine::Ref<engine::SceneObject>& at, bool left) {
    if (!footprint) {
        ReportOnce(Missing::Template, engine::LogLevel::Warning, "no footprint template; its steps leave no footprints");
        return nullptr;
    }
    if (!at) {
        ReportOnce(left ? Missing::LeftFoot : Missing::RightFoot, engine::LogLevel::Warning,
                   left ? "no left foot point; its left steps leave no footprints"
                        : "no right foot point; its right steps leave no footprints");
        return nullptr;
    }
    // The print lies at the foot but turns with rotateRoot, not with the foot bone; without a
    // rotateRoot it gets the identity rotation.
    const engine::Quat rotation = rotateRoot ? rotateRoot->transform().rotation() : engine::Quat(1, 0, 0, 0);
    return &world().Instantiate(*footprint, at->transform().position(), rotation);
}

void CharacterAnimationEventController::OnMakeLeftFootprint() { MakeFootprint(leftFootPrintPosition, true); }

void CharacterAnimationEventController::OnMakeRightFootprint() {
    engine::SceneObject* print = MakeFootprint(rightFootPrintPosition, false);
    if (!print) return;
    // The print has been spawned by now and stays in the world unmirrored.
    if (print->childCount() == 0) {
        ReportOnce(Missing::MirrorChild, engine::LogLevel::Error,
                   "the footprint template '" + footprint->name() + "' has no child to mirror");
        return;
    }
    engine::Transform& mirrored = print->child(0).transform();
    engine::Vec3 scale = mirrored.localScale();
    // Negating x flips the shape sideways, 1 becoming -1, while y and z keep their size. Only this
    // copy's child changes, so the template still serves left steps.
    scale.x = -scale.x;
    mirrored.SetLocalScale(scale);
}

}  // namespace game

SPLAT_COMPONENT(game::CharacterAnimationEventController)
