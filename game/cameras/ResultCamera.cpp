/*
 * Places the success shot around Player at once, without a delay. Place does not reset the angle
 * already covered, so Init must run before another Show for a full orbit.
 */
#include "game/cameras/ResultCamera.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void ResultCamera::DeclareFields(engine::FieldList<engine::Component>& f) {
    OrbitCamera::DeclareFields(f);
    f.Add("Player", &ResultCamera::Player);
}

void ResultCamera::Show() {
    if (!Player) {
        engine::Log::Error("ResultCamera on '" + sceneObject().name() + "': Player is not set; the result shot is not shown");
        return;
    }
    Place(*Player);
}

}  // namespace game

SPLAT_COMPONENT(game::ResultCamera)
