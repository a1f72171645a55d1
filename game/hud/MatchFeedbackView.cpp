/*
 * Turns changes in the shared match state into short HUD effects by comparing each frame with the
 * one before. LateUpdate notices a new attempt, the step into play, a loss of life or a knock-out,
 * and has Spawn copy a template for the last two. OnCameraPlaced then projects each mark's world
 * anchor to the screen and animates it there. The two passes meet in marks_: LateUpdate adds, ages
 * and removes entries, while OnCameraPlaced places and fades them.
 */
#include "game/hud/MatchFeedbackView.h"

#include <algorithm>

#include "engine/platform/DeviceServices.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "engine/tween/Ease.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIGroup.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/PlayerView.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"

namespace game {

using Status = InGameConstant::InGameStatus;

void MatchFeedbackView::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("goCaption", &MatchFeedbackView::goCaption).Required()
        .Add("goTime", &MatchFeedbackView::goTime)
        .Add("popupTemplate", &MatchFeedbackView::popupTemplate).Required()
        .Add("popupTime", &MatchFeedbackView::popupTime)
        .Add("popupRise", &MatchFeedbackView::popupRise)
        .Add("flashTemplate", &MatchFeedbackView::flashTemplate).Required()
        .Add("flashTime", &MatchFeedbackView::flashTime)
        .Add("vibrateMilliseconds", &MatchFeedbackView::vibrateMilliseconds);
}

// Must run after model_ is replaced, because lastStatus_ is seeded from it: an attempt first seen
// already in Play shows no caption. Emptying watched_ makes LateUpdate take fresh starting values.
void MatchFeedbackView::NewAttempt() {
    ClearMarks();
    watched_.clear();
    goLeft_ = 0;
    if (goCaption) goCaption->SetActive(false);
    lastStatus_ = model_ ? model_->inGameStatus : Status::None;
}

void MatchFeedbackView::LateUpdate() {
    GameVariant* registry = GameVariant::Instance();
    if (!registry) return;
    const auto variant = registry->Get<InGameVariant>();
    // A different model object marks a new attempt. Holding the old one through model_ keeps its
    // address from being reused, so comparing pointers is enough.
    if (variant->inGameModel != model_) {
        model_ = variant->inGameModel;
        NewAttempt();
    }
    const float dt = time().deltaTime();

    // With goTime at 0.8 the group's alpha is left alone for about 0.6 seconds and then follows
    // the time left: 0.1 seconds to go gives 0.5.
    if (goLeft_ > 0) {
        goLeft_ -= dt;
        if (goLeft_ <= 0 && goCaption) goCaption->SetActive(false);
        // It comes on by its own entrance and fades out over its last moment.
        if (auto* group = goCaption ? goCaption->GetComponent<engine::UIGroup>() : nullptr; group && goLeft_ > 0)
            if (goLeft_ < kGoFadeTime) group->alpha = goLeft_ / kGoFadeTime;
    }
    if (!model_) return;
    const Status status = model_->inGameStatus;
    // Prepare has to be followed by Play from one LateUpdate to the next; entering Play from
    // another status shows nothing.
    if (status == Status::Play && lastStatus_ == Status::Prepare) {
        goLeft_ = goTime;
        if (goCaption) goCaption->SetActive(true);
    }
    lastStatus_ = status;

    // The characters as they stand at the start of the attempt; from then on each loss of
    // life flashes and each knock-out pops up.
    if (model_->characterInfoList && watched_.size() != model_->characterInfoList->size()) {
        // Seeding with the current values keeps damage taken earlier from flashing now. A null
        // entry still takes a slot, so the order and the size stay those of the list.
        watched_.clear();
        for (const auto& c : *model_->characterInfoList)
            watched_.push_back({c.Get(), c ? c->CurrentLife() : 0, c ? c->IsFailed() : false});
    }
    bool first = true;
    for (Watched& w : watched_) {
        // The flag is cleared before the skip below, so a missing first character does not pass
        // the player's role on to the second.
        const bool isPlayer = first;
        first = false;
        const CharacterControllerBase* c = w.character;
        // Skipping leaves the stored life and failed values alone, so a loss in the meantime is
        // still noticed once the view exists.
        if (!c || !c->playerView) continue;
        const engine::Vec3 at = c->playerView->transform().position();
        const float life = c->CurrentLife();
        // One flash per frame of loss, whatever its size: 3 to 1 counts once. During Init a drop
        // is stored without any effect.
        if (life < w.life && status != Status::Init) {
            Spawn(flashTemplate, at + engine::Vec3(0, 1, 0), flashTime, 0);
            if (isPlayer && vibrateMilliseconds > 0) engine::DeviceServices::Of(world()).Vibrate(vibrateMilliseconds);
            if (isPlayer) ShakeTheCamera();
        }
        w.life = life;  // a rise is the character's own set-up for the attempt
        if (c->IsFailed() && !w.failed) Spawn(popupTemplate, at + engine::Vec3(0, kHeadHeight, 0), popupTime, popupRise);
        w.failed = c->IsFailed();
    }

    // Marks spawned above are aged in this same pass, so their first drawn frame is already one
    // step into their life.
    for (Mark& m : marks_) m.age += dt;
    // The predicate also destroys the object; remove_if applies it exactly once to each mark, so
    // no copy is destroyed twice.
    auto over = std::remove_if(marks_.begin(), marks_.end(), [this](const Mark& m) {
        if (m.age < m.lifetime) return false;
        if (m.object) world().Destroy(*m.object);
        return true;
    });
    marks_.erase(over, marks_.end());
}

// The drawn camera only (its CameraShake, if it has one): the game's camera stays put.
void MatchFeedbackView::ShakeTheCamera() {
    if (engine::Camera* camera = engine::Camera::Main(world()))
        if (engine::CameraShake* shake = camera->GetComponent<engine::CameraShake>()) shake->Shake();
}

void MatchFeedbackView::Spawn(const engine::Ref<engine::SceneObject>& original, const engine::Vec3& anchor, float lifetime,
                              float rise) {
    // Refusing a lifetime of zero or less switches that effect off and keeps the division by
    // lifetime in OnCameraPlaced valid.
    if (!original || lifetime <= 0) return;
    engine::SceneObject& copy = world().Instantiate(*original, original->transform().parent()
                                                                   ? &original->transform().parent()->sceneObject()
                                                                   : nullptr);
    copy.SetActive(false);  // shown once the camera has placed it
    Mark mark{&copy, anchor, 0, lifetime, rise, {}};
    // Each graphic takes two slots, its own alpha and its outline's (0 when it is not text), so
    // graphic 2 uses slots 4 and 5. OnCameraPlaced must gather the graphics with the same call for
    // the indices to match.
    for (const engine::UIGraphic* g : copy.GetComponentsInChildren<engine::UIGraphic>(true)) {
        mark.alphas.push_back(g->color.a);
        const auto* text = dynamic_cast<const engine::Text*>(g);
        mark.alphas.push_back(text ? text->outlineColor.a : 0);
    }
    marks_.push_back(std::move(mark));
}

void MatchFeedbackView::OnCameraPlaced() {
    engine::Camera* camera = engine::Camera::Main(world());
    for (const Mark& m : marks_) {
        if (!m.object) continue;
        // With no camera, the depth of -1 sends the mark into the hiding branch below.
        const engine::Vec3 screen = camera ? camera->WorldToScreenPoint(m.anchor) : engine::Vec3(0, 0, -1);
        if (screen.z <= 0) {
            m.object->SetActive(false);  // behind the camera
            continue;
        }
        const float t = std::clamp(m.age / m.lifetime, 0.0f, 1.0f);
        m.object->transform().SetPosition({screen.x, screen.y + m.rise * t, 0});
        // It pops up from small, overshooting a little, over the first part of its life.
        const float grow = engine::Evaluate(engine::Ease::OutBack, std::min(1.0f, t / kPopupGrowShare));
        // For a 1-second pop-up the scale starts at 0.4 and settles at 1 after 0.25 seconds.
        const float scale = kPopupStartScale + (1 - kPopupStartScale) * grow;
        m.object->transform().SetLocalScale({scale, scale, 1});
        // Full for the first half, then fading out.
        const float alpha = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2;
        std::vector<engine::UIGraphic*>& graphics = graphics_;
        graphics.clear();
        m.object->GetComponentsInChildren(graphics, true);
        for (std::size_t i = 0; i < graphics.size() && 2 * i + 1 < m.alphas.size(); ++i) {
            // Scales the alpha saved by Spawn, since scaling the current one would compound the
            // fade every frame. At t = 0.75 the factor is 0.5.
            graphics[i]->color.a = m.alphas[2 * i] * alpha;
            if (auto* text = dynamic_cast<engine::Text*>(graphics[i])) text->outlineColor.a = m.alphas[2 * i + 1] * alpha;
        }
        m.object->SetActive(true);
    }
}

void MatchFeedbackView::ClearMarks() {
    for (const Mark& m : marks_)
        if (m.object) world().Destroy(*m.object);
    marks_.clear();
}

// Drops the records only; unlike ClearMarks, it does not destroy the copies.
void MatchFeedbackView::OnDestroy() { marks_.clear(); }

}  // namespace game

SPLAT_COMPONENT(game::MatchFeedbackView)
