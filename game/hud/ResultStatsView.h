#pragma once
#include <memory>
#include <string>

#include "engine/scene/World.h"
#include "game/match/InGameModel.h"

namespace engine {
class Text;
}

namespace game {

// What the result panel says about the run: its time (the seconds of play, from "Go!" to the
// step that decided the match), how many rivals were knocked out, and the best winning time
// on that stage. A win quicker than the best (or a stage's first win) becomes the best, kept
// in the BestTimeData record.
class ResultStatsView : public engine::Component {
public:
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Text> knockOutText;
    engine::Ref<engine::Text> bestText;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void FixedUpdate() override;

    static std::string Seconds(float seconds);  // "19.74 s"

    float RunTime() const { return static_cast<float>(playSteps_) * time().fixedDeltaTime(); }

private:
    void NewAttempt();
    void Decide(const InGameModel& model);

    std::shared_ptr<const InGameModel> model_;
    int playSteps_ = 0;
    bool decided_ = false;
};

}  // namespace game
