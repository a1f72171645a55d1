/*
 * Declares no fields beyond those of UIGraphic and registers the class as a component.
 */
#include "game/overlays/GraphicCast.h"

#include "engine/scene/World.h"

namespace game {

void GraphicCast::DeclareFields(engine::FieldList<engine::Component>& f) { UIGraphic::DeclareFields(f); }

}  // namespace game

SPLAT_COMPONENT(game::GraphicCast)
