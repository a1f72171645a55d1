#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Something a canvas draws over its object's UIRect (an image, a text). A graphic that is a
// ray target stops pointers: a press on it goes to the UI (its button, if any) and not past it.
class UIGraphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    static void DeclareFields(FieldList<Component>& f);
};

}  // namespace engine
