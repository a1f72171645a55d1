#pragma once
#include <vector>

#include "engine/scene/World.h"

namespace engine {
class Image;
}

namespace game {

// An arrow at the screen's edge that points towards an off-screen rival, in its colour. Its
// graphic points along the local +x axis at zero rotation.
class CharacterDirectionUiIcon : public engine::Component {
public:
    engine::Ref<engine::SceneObject> root;
    std::vector<engine::Ref<engine::Image>> imageList;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void SetColor(const engine::Color& color);
};

}  // namespace game
