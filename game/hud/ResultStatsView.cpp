/*
 * Times an attempt by counting fixed steps and writes the result texts once it is decided.
 * FixedUpdate watches the shared match model: a new one resets the count and the texts through
 * NewAttempt, and a win or the player's death leads to Decide, which sets decided_ so that a run
 * is offered to the record just once.
 */
#include "game/hud/ResultStatsView.h"

#include <cstdio>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"
#include "game/storage/BestTimeData.h"

namespace game {

using Status = InGameConstant::InGameStatus;

void ResultStatsView::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("timeText", &ResultStatsView::timeText).Required()
        .Add("knockOutText", &ResultStatsView::knockOutText).Required()
        .Add("bestText", &ResultStatsView::bestText).Required();
}

std::string ResultStatsView::Seconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(seconds));
    return text;
}

void ResultStatsView::NewAttempt() {
    playSteps_ = 0;
    decided_ = false;
    for (const auto& t : {timeText, knockOutText, bestText})
        if (t) t->SetText("");
}

void ResultStatsView::FixedUpdate() {
    GameVariant* registry = GameVariant::Instance();
    if (!registry) return;
    const auto variant = registry->Get<InGameVariant>();
    if (variant->inGameModel != model_) {
        model_ = variant->inGameModel;
        NewAttempt();
    }
    if (!model_ || decided_) return;
    const Status status = model_->inGameStatus;
    // RunTime multiplies this count by the fixed step: 987 steps of 0.02 s make 19.74 s.
    if (status == Status::Play) ++playSteps_;
    if (status == Status::Success || status == Status::DeathPlayer) Decide(*model_);
}

void ResultStatsView::Decide(const InGameModel& model) {
    decided_ = true;
    int out = 0;
    if (model.characterInfoList) {
        bool first = true;
        for (const auto& c : *model.characterInfoList) {
            // The first entry is the player and is skipped; an empty entry counts as out, like a
            // failed one.
            if (!first && (!c || c->IsFailed())) ++out;
            first = false;
        }
    }
    const float run = RunTime();
    templates::BestTimeData record;
    record.LoadChecked();
    bool newBest = false;
    if (model.inGameStatus == Status::Success) newBest = record.Offer(model.selectStageId, run);
    // Read after the offer, so a record set by this run is included.
    const float best = record.BestTime(model.selectStageId);

    if (timeText) timeText->SetText("Time " + Seconds(run));
    if (knockOutText) knockOutText->SetText("Rivals out " + std::to_string(out));
    if (bestText) bestText->SetText(newBest ? "New best!" : best > 0 ? "Best " + Seconds(best) : "No best yet");
}

}  // namespace game

SPLAT_COMPONENT(game::ResultStatsView)
