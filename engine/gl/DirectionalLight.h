#pragma once
#include "engine/scene/Component.h"

namespace engine::gl {

// The sun of a scene: light travelling along the object's forward axis, with an ambient share
// that lights every surface alike, so the side away from the light keeps `ambient` of its
// colour (at least a third keeps colours from turning muddy in the shade). The first enabled
// one on an active object lights the scene; a scene without one gets the renderer's default
// sun, high and from behind the left shoulder of a camera looking along +z.
class DirectionalLight : public Component {
public:
    Color color = Color::White();
    float intensity = 1;        // times the colour on a surface facing the light
    float ambient = 0.45f;      // 0..1 of a surface's colour that it keeps in full shade
    float shadowStrength = 1;   // 0: no shadows, 1: shadowed surfaces get the ambient only
    bool castShadows = true;

    static void DeclareFields(FieldList<Component>& f);
};

}  // namespace engine::gl
