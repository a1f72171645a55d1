#include "engine/ui/Image.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void Image::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("sprite", &Image::sprite)
        .Add("color", &Image::color)
        .Add("type", &Image::type)
        .Add("fillAmount", &Image::fillAmount)
        .Add("raycastTarget", &Image::raycastTarget);
}

}  // namespace engine

SPLAT_COMPONENT(engine::Image)
