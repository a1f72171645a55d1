/*
 * Drives the jet through its object's active flag or the particle system's own Stop, and answers a
 * recovery with a burst plus a freshly instantiated label.
 */
#include "game/characters/PlayerEffectView.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/hud/GetItemTextView.h"

namespace game {

void PlayerEffectView::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("jetEffect", &PlayerEffectView::jetEffect)
        .Add("recoveryEffect", &PlayerEffectView::recoveryEffect)
        .Add("addedEffectRoot", &PlayerEffectView::addedEffectRoot)
        .Add("addedEffectTemplate", &PlayerEffectView::addedEffectTemplate);
}

void PlayerEffectView::ShowJetEffect() {
    if (jetEffect) jetEffect->sceneObject().SetActive(true);
}

void PlayerEffectView::HideJetEffect() {
    if (jetEffect) jetEffect->sceneObject().SetActive(false);
}

void PlayerEffectView::ShowRunningEffect() {
    // Makes no SetActive call, unlike HideJetEffect.
    if (jetEffect) jetEffect->Stop(true);
}

std::string PlayerEffectView::GainText(float value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the range up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return "+" + std::string(buffer, result.ptr);
}

void PlayerEffectView::ShowRecoveryEffect(float value) {
    // The burst comes before the label check, so it plays even when no label can be made.
    if (recoveryEffect) recoveryEffect->Play(true);
    if (!addedEffectTemplate || !addedEffectRoot) {
        engine::Log::Error("PlayerEffectView on '" + sceneObject().name() +
                           "': the label template or its parent is not set; no label shown");
        return;
    }
    GetItemTextView& label = world().Instantiate(*addedEffectTemplate, addedEffectRoot.Get());
    engine::Transform& t = label.transform();
    // Resetting the local transform puts the label exactly on addedEffectRoot, whatever placement
    // the template was saved with.
    t.SetLocalScale(engine::Vec3(1));
    t.SetLocalPosition(engine::Vec3(0));
    t.SetLocalEulerAngles(engine::Vec3(0));
    label.SetText(GainText(value));
}

}  // namespace game

SPLAT_COMPONENT(game::PlayerEffectView)
