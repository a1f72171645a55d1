/*
 * Reads the status through inGameModel; a null pointer reads as None.
 */
#include "game/match/InGameVariant.h"

namespace game {

InGameConstant::InGameStatus InGameVariant::GetGameStatus() const {
    return inGameModel ? inGameModel->inGameStatus : InGameConstant::InGameStatus::None;
}

}  // namespace game
