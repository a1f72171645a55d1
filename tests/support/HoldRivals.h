#pragma once
// The match's rivals stand where they start and never throw: for tests about the player alone,
// or whose match ends when the test says.
#include "game/characters/NpcController.h"
#include "game/match/InGameController.h"

namespace testing_support {

inline void HoldRivals(const game::InGameController& controller) {
    for (const auto& c : controller.GetCharacterControllerList())
        if (auto* npc = dynamic_cast<game::NpcController*>(c.Get())) {
            npc->moveSpeed = 0;
            npc->attackRange = 0;
        }
}

}  // namespace testing_support
