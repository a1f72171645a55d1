/*
 * Adds the color and ray-target switch to the data fields every component declares.
 */
#include "engine/ui/UIGraphic.h"

namespace engine {

void UIGraphic::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("color", &UIGraphic::color).Add("raycastTarget", &UIGraphic::raycastTarget);
}

}  // namespace engine
