/*
 * Turns what a world's match shows after each frame into attempt records and report text. The
 * constructor hooks the event sink and takes a first look; after that OnEvent counts hits between
 * looks, while AfterFrame has Observe compare the probe's model and its status with what was held
 * before. End builds the record from the times and counts kept since the attempt began. The ended_
 * flag gates both paths, so an attempt gets one record and hits after its end are ignored.
 */
#include "app/MatchLog.h"

#include <cstdio>
#include <map>

#include "app/bot/PlayerBot.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/scene/TreePrinter.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/CharacterView.h"
#include "game/match/InGameModel.h"

namespace app {

using Outcome = AttemptRecord::Outcome;
using Status = game::InGameConstant::InGameStatus;

namespace {
const char* OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Success: return "Success";
        case Outcome::DeathPlayer: return "DeathPlayer";
        case Outcome::Failed: return "Failed";
        case Outcome::Retry: return "Retry";
    }
    return "?";
}

std::string Count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }
}  // namespace

std::string AttemptRecord::Line() const {
    char seconds_text[32];
    std::snprintf(seconds_text, sizeof seconds_text, "%.2f", seconds);
    std::string line = "attempt " + std::to_string(number) + ": stage " + std::to_string(stage) + ", " +
                       OutcomeName(outcome) + ", " + seconds_text + " s, " + std::to_string(standing) + " of " +
                       std::to_string(characters) + " standing, hits given " + std::to_string(hitsGiven) +
                       ", taken " + std::to_string(hitsTaken);
    if (gaveUp) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", static_cast<double>(bot::PlayerBot::kGiveUpSeconds));
        line += std::string(", gave up after ") + limit + " s";
    }
    return line;
}

MatchLog::MatchLog(engine::World& world) : probe_(world) {
    // Set before the first Observe, which copies it into frameStart_; otherwise the first frame
    // would seem to begin at 0.
    lastSeen_ = world.time().timeAsDouble();
    // Events, not log lines: the game registry shows only warnings, and hits still count.
    sinkId_ = engine::Log::AddEventSink([this](std::string_view kind, std::string_view detail) { OnEvent(kind, detail); });
    Observe();
}

MatchLog::~MatchLog() { engine::Log::RemoveSink(sinkId_); }

bool MatchLog::hasMatch() const { return probe_.Model() != nullptr; }

// The result can be 2: a replaced model ends as a retry, and the new one may already be over in
// the same look.
int MatchLog::AfterFrame() {
    const std::size_t before = attempts_.size();
    Observe();
    return static_cast<int>(attempts_.size() - before);
}

void MatchLog::Observe() {
    frameStart_ = lastSeen_;
    lastSeen_ = probe_.world().time().timeAsDouble();
    std::shared_ptr<game::InGameModel> model = probe_.Model();
    // A different pointer means a new attempt. End must run before model_ is overwritten, since it
    // reads the stage and characters of the old model; standing_ is the count from the last look
    // while that one was in play.
    if (model != model_) {
        // Replaced before it ended: the attempt was retried (or moved on) from the HUD.
        if (model_ && !ended_) End(Outcome::Retry, standing_);
        model_ = std::move(model);
        // No model counts as ended, so nothing is recorded or counted until one appears.
        ended_ = !model_;
        start_ = lastSeen_;
        hitsGiven_ = hitsTaken_ = 0;
        hitOnPlayer_.clear();
        hitByPlayer_.clear();
        if (const game::CharacterControllerBase* player = probe_.Player())
            if (const game::CharacterView* body = player->Character()) {
                const std::string path = engine::ObjectPath(body->sceneObject());
                // The closing quote keeps a longer path from matching: 'A/B' is not taken for
                // 'A/B2'.
                hitOnPlayer_ = "'" + path + "' ";
                hitByPlayer_ = "thrown by '" + path + "' ";
            }
    }
    if (!model_ || ended_) return;
    switch (model_->inGameStatus) {
        case Status::Success: End(Outcome::Success, Standing()); break;
        case Status::DeathPlayer: End(Outcome::DeathPlayer, Standing()); break;
        case Status::Failed: End(Outcome::Failed, Standing()); break;
        default: standing_ = Standing(); break;
    }
}

int MatchLog::Standing() const {
    int n = 0;
    if (model_ && model_->characterInfoList)
        for (const auto& c : *model_->characterInfoList)
            if (c && !c->IsFailed()) ++n;
    return n;
}

void MatchLog::End(Outcome outcome, int standing) {
    ended_ = true;
    AttemptRecord a;
    a.number = static_cast<int>(attempts_.size()) + 1;
    a.stage = model_->selectStageId;
    a.outcome = outcome;
    a.seconds = lastSeen_ - start_;
    a.standing = standing;
    a.characters = model_->characterInfoList ? static_cast<int>(model_->characterInfoList->size()) : 0;
    a.hitsGiven = hitsGiven_;
    a.hitsTaken = hitsTaken_;
    // Only the bot gives up, in the first frame that begins past its limit; whatever ends the
    // attempt from then on, but a win, is its giving up. A person or a replay just took long.
    const bool botPlays =
        dynamic_cast<const bot::PlayerBot*>(engine::InputState::Of(probe_.world()).source()) != nullptr;
    // Tested against the start of the frame, not its end: an attempt that ends in the frame that
    // crosses the limit is not marked as given up.
    a.gaveUp = botPlays && outcome != Outcome::Success && frameStart_ - start_ >= bot::PlayerBot::kGiveUpSeconds;
    attempts_.push_back(a);
}

void MatchLog::OnEvent(std::string_view kind, std::string_view detail) {
    // Without a player body both texts are empty and would match every hit, so nothing is counted.
    if (ended_ || hitOnPlayer_.empty() || kind != game::CharacterView::kEventHit) return;
    // Tested first, so a hit on the player by the player's own ball counts as taken, not given.
    if (detail.starts_with(hitOnPlayer_)) {
        ++hitsTaken_;
    } else if (detail.find(hitByPlayer_) != std::string_view::npos) {
        ++hitsGiven_;
    }
}

std::string MatchLog::Summary() const { return Summary(attempts_); }

std::string MatchLog::Summary(const std::vector<AttemptRecord>& attempts) {
    struct Tally {
        int wins = 0;
        int losses = 0;
    };
    // The map keeps the stages in ascending order for the report. Each outcome but Success is a
    // loss: a Success, a Failed and a Retry on stage 2 give 1 win, 2 losses.
    std::map<int, Tally> stages;
    Tally all;
    for (const AttemptRecord& a : attempts) {
        Tally& t = stages[a.stage];
        (a.won() ? t.wins : t.losses) += 1;
        (a.won() ? all.wins : all.losses) += 1;
    }
    std::string text = "summary: " + Count(static_cast<int>(attempts.size()), "attempt", "attempts") + ", " +
                       Count(all.wins, "win", "wins") + ", " + Count(all.losses, "loss", "losses") + "\n";
    for (const auto& [stage, t] : stages)
        text += "stage " + std::to_string(stage) + ": " + Count(t.wins, "win", "wins") + ", " +
                Count(t.losses, "loss", "losses") + "\n";
    return text;
}

}  // namespace app
