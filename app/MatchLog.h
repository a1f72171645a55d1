#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/bot/MatchProbe.h"

namespace game {
class InGameModel;
}

namespace app {

// How one match attempt ended, as a line of the run's report.
struct AttemptRecord {
    enum class Outcome { Success, DeathPlayer, Failed, Retry };

    int number = 0;  // 1 for the run's first attempt
    int stage = 0;
    Outcome outcome = Outcome::Success;
    double seconds = 0;  // game time from the attempt's set-up to its end
    int standing = 0;    // characters not out when it ended, the player included
    int characters = 0;
    int hitsGiven = 0;  // balls of the player that hit a rival
    int hitsTaken = 0;  // balls that hit the player
    bool gaveUp = false;  // the bot played and gave it up, past its time limit (never a win)

    bool won() const { return outcome == Outcome::Success; }
    // "attempt 3: stage 2, Success, 41.23 s, 2 of 5 standing, hits given 3, taken 1"
    std::string Line() const;
};

// Watches the match of a world from outside, after every frame, and keeps one record per
// attempt: a new model from the match controller starts one; Success, DeathPlayer or Failed
// ends it, or a new model that replaced it first (a retry) does. It reads only the world, so a
// run and its replay report the same.
class MatchLog {
public:
    // Starts looking at once: make it after the scene is loaded, before the first frame.
    explicit MatchLog(engine::World& world);
    ~MatchLog();
    MatchLog(const MatchLog&) = delete;
    MatchLog& operator=(const MatchLog&) = delete;

    // Looks at the match after a frame; returns the number of attempts that ended in it.
    int AfterFrame();

    const std::vector<AttemptRecord>& attempts() const { return attempts_; }
    bool hasMatch() const;
    // "summary: 10 attempts, 6 wins, 4 losses" then one line per stage played, in order:
    // "stage 1: 3 wins, 1 loss".
    std::string Summary() const;
    static std::string Summary(const std::vector<AttemptRecord>& attempts);  // the same, of any attempts

private:
    void Observe();
    void End(AttemptRecord::Outcome outcome, int standing);
    int Standing() const;
    void OnEvent(std::string_view kind, std::string_view detail);

    bot::MatchProbe probe_;
    std::vector<AttemptRecord> attempts_;
    std::shared_ptr<game::InGameModel> model_;
    bool ended_ = true;
    double start_ = 0;
    double frameStart_ = 0;  // the time at which the frame just run began
    double lastSeen_ = 0;
    int standing_ = 0;
    int hitsGiven_ = 0;
    int hitsTaken_ = 0;
    std::string hitOnPlayer_;  // "'<the player's body>' ": the hit's detail starts with it
    std::string hitByPlayer_;  // "thrown by '<the player's body>' "
    int sinkId_ = 0;
};

}  // namespace app
