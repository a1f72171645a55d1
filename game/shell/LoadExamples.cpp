#include "game/shell/LoadExamples.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace game {

void LoadExamples::LoadExample(const std::string& level) {
    if (level.empty()) {
        // The world would take an empty name for "no load waiting" and drop it without a word.
        engine::Log::Error("LoadExamples on '" + sceneObject().name() + "': no scene name given");
        return;
    }
    try {
        world().LoadScene(level);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

}  // namespace game

SPLAT_COMPONENT(game::LoadExamples)
