#pragma once
#include <vector>

#include "engine/scene/World.h"

namespace engine {
class Image;
}

namespace game {

// One character's mark on the minimap: placed at its position seen from above and turned to
// its heading, in its colour.
class MiniMapUiIcon : public engine::Component {
public:
    engine::Ref<engine::SceneObject> root;  // the part turned to show the heading
    std::vector<engine::Ref<engine::Image>> imageList;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void SetColor(const engine::Color& color);
    // World x and z, times mapScale, become the icon's local x and y; its local z is kept.
    void SetPositon(const engine::Vec3& characterPositon, float mapScale);
    // A heading of 0 (world +z) points the icon up; 90 (world +x) turns it clockwise.
    void SetDirection(float angleY);
};

}  // namespace game
