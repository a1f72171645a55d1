#include "game/characters/Footprint.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace game {

void Footprint::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("renderer", &Footprint::renderer).Add("aliveTime", &Footprint::aliveTime).Add("fadeTime", &Footprint::fadeTime);
}

void Footprint::Restart() {
    aliveElapsedTime = 0;
    fadeElapsedTime = 0;
    // A new copy made in a fixed step starts before this frame's Update, one made later only
    // in the next frame; switched on again, this one takes part in this frame's Update at once.
    restartFrame_ = time().inFixedStep() ? 0 : time().frameCount();
    if (renderer && renderer->hasOwnMaterial()) {
        // Back to the looks of the shared material, in the copy this renderer already owns.
        engine::Material& own = renderer->material();
        own = firstMaterial_ ? *firstMaterial_ : engine::Material{};
        own.assetPath.clear();
    }
}

void Footprint::Update() {
    if (restartFrame_ != 0 && time().frameCount() == restartFrame_) return;
    if (aliveElapsedTime < aliveTime) {
        aliveElapsedTime += time().deltaTime();
        return;
    }
    if (fadeElapsedTime >= fadeTime) {
        if (keeper_) {
            finished_ = true;
            sceneObject().SetActive(false);
        }
        else world().Destroy(sceneObject());
        return;
    }
    fadeElapsedTime = std::min(fadeElapsedTime + time().deltaTime(), fadeTime);
    if (!renderer) return;
    if (!renderer->hasOwnMaterial()) firstMaterial_ = renderer->sharedMaterial();
    renderer->material().color.a = 1.0f - fadeElapsedTime / fadeTime;
}

}  // namespace game

SPLAT_COMPONENT(game::Footprint)
