#pragma once
#include <vector>

#include "engine/scene/World.h"
#include "game/hud/MiniMapUiIcon.h"

namespace engine {
class UIRect;
}

namespace game {

class CharacterControllerBase;

// A small top-down map with one icon per character, fixed to the world: world +x is right,
// world +z is up, and the world's origin is the pivot of the icons' parent. After every frame's
// updates each icon follows its character until that character fails.
class MiniMapUiView : public engine::Component {
public:
    engine::Ref<engine::SceneObject> root;    // parent of the icons; map coordinates are its local ones
    engine::Ref<engine::UIRect> background;   // its width sets the scale
    engine::Ref<MiniMapUiIcon> iconTemplate;
    std::vector<engine::Ref<CharacterControllerBase>> characterList;  // the player's first
    float edgeSize = 5;                       // margin kept free on each side, in UI units
    std::vector<engine::Ref<MiniMapUiIcon>> iconList;  // one per entry of characterList
    float mapScale = 1;                       // UI units per world unit

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    // Rebuilds the icons for a match whose stage is `stageWidth` world units wide.
    void Init(float stageWidth);
    void LateUpdate() override;
};

}  // namespace game
