/*
 * Runs two timers in turn, one for the wait and one for the fade, then destroys the whole scene
 * object.
 */
#include "game/characters/Footprint.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace game {

void Footprint::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("renderer", &Footprint::renderer).Add("aliveTime", &Footprint::aliveTime).Add("fadeTime", &Footprint::fadeTime);
}

void Footprint::Update() {
    if (aliveElapsedTime < aliveTime) {
        aliveElapsedTime += time().deltaTime();
        return;
    }
    // A fadeTime of zero ends here, so the division below never sees it.
    if (fadeElapsedTime >= fadeTime) {
        world().Destroy(sceneObject());
        return;
    }
    fadeElapsedTime = std::min(fadeElapsedTime + time().deltaTime(), fadeTime);
    if (renderer) renderer->material().color.a = 1.0f - fadeElapsedTime / fadeTime;
}

}  // namespace game

SPLAT_COMPONENT(game::Footprint)
