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

    // None while no match attempt has set a model yet.
    InGameConstant::InGameStatus GetGameStatus() const;
};

}  // namespace game
