/*
 * Puts the model in Init with its stage number, leaving characterInfoList untouched.
 */
#include "game/match/InGameModel.h"

namespace game {

void InGameModel::Init(int selectStageGroupId) {
    inGameStatus = InGameConstant::InGameStatus::Init;
    selectStageId = selectStageGroupId;
}

}  // namespace game
