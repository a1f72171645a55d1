#pragma once
#include "engine/ui/UIGraphic.h"

namespace game {

// A ray target with no look: the renderer has nothing to draw for it, yet pointer rays stop on
// its rectangle like on any graphic, so an overlay that carries one swallows every touch over it.
class GraphicCast : public engine::UIGraphic {
public:
    static void DeclareFields(engine::FieldList<engine::Component>& f);
};

}  // namespace game
