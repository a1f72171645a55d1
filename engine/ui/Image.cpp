/*
 * Extends the field list that UIGraphic fills first with the four an image adds for its picture
 * and shape.
 */
#include "engine/ui/Image.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void Image::DeclareFields(FieldList<Component>& f) {
    UIGraphic::DeclareFields(f);
    f.Add("sprite", &Image::sprite).Add("type", &Image::type).Add("fillAmount", &Image::fillAmount)
        .Add("cornerRadius", &Image::cornerRadius);
}

}  // namespace engine

SPLAT_COMPONENT(engine::Image)
