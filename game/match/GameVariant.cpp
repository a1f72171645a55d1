/*
 * Logs Store()'s refusal of an empty pointer, demangling the typeid name so the message is
 * readable.
 */
#include "game/match/GameVariant.h"

#include "engine/core/Log.h"

namespace game {

void GameVariant::LogRefusedStore(const char* typeName) {
    engine::Log::Error(std::string("GameVariant.Store: refused an empty object for ") +
                       engine::detail::Demangle(typeName));
}

}  // namespace game

SPLAT_COMPONENT(game::GameVariant)
