#include "game/shell/TitleScene.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/BGMName.h"
#include "game/sound/SoundManager.h"

namespace game {

void TitleScene::Start() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) {
        engine::Log::Warning("TitleScene on '" + sceneObject().name() + "': no SoundManager; the title plays without music");
        return;
    }
    const std::vector<std::string> playing = sound->GetPlaying<templates::BGMContainer>();
    const SoundManager::Name first = playing.empty() ? SoundManager::Name() : SoundManager::Name(playing.front());
    sound->Stop<templates::BGMContainer>(first, 0, {});
    sound->Play<templates::BGMContainer>(templates::BGMName::BGM_001, false, 0, {}, 0);
}

}  // namespace game

SPLAT_COMPONENT(game::TitleScene)
