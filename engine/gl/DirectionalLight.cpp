/*
 * Lists the light's five settings as named fields, after those the base component declares, so
 * both sets end up in one list, then registers the class as a component.
 */
#include "engine/gl/DirectionalLight.h"

#include "engine/scene/SceneObject.h"

namespace engine::gl {

void DirectionalLight::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("color", &DirectionalLight::color)
        .Add("intensity", &DirectionalLight::intensity)
        .Add("ambient", &DirectionalLight::ambient)
        .Add("shadowStrength", &DirectionalLight::shadowStrength)
        .Add("castShadows", &DirectionalLight::castShadows);
}

}  // namespace engine::gl

SPLAT_COMPONENT(engine::gl::DirectionalLight)
