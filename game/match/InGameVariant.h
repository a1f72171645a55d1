#pragma once
#include <memory>

#include "game/match/InGameModel.h"
#include "game/match/UserVariant.h"

namespace game {

// The match settings shared through GameVariant; it outlives scene loads.
class InGameVariant : public UserVariant {
public:
    bool isAdMovie = false;
    bool isShowAttackRange = false;
    bool isShowThrowPointer = false;
    std::shared_ptr<InGameModel> inGameModel;  // replaced on every start, retry and next stage
    // A stage picked from the title's list for the next match to start on; 0: the saved stage.
    // The match takes it (and sets it back to 0) when it starts.
    int chosenStageId = 0;

    // None while no match attempt has set a model yet.
    InGameConstant::InGameStatus GetGameStatus() const;
};

}  // namespace game
