#pragma once
#include <vector>

#include "engine/scene/World.h"
#include "engine/vcam/CameraWatcher.h"
#include "game/hud/CharacterDirectionUiIcon.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace game {

class CharacterControllerBase;

// Arrows at the screen's edge towards the rivals the camera does not see. After every frame's
// updates, once the camera is placed for the frame, each rival's marker is shown or hidden
// afresh: on the screen's inner border (inset by the marker's half size), on the line from the
// screen's centre towards the rival, pointing that way. The player (the first character),
// rivals on screen and failed rivals get none.
class CharacterDirectionUiView : public engine::CameraWatcher {
public:
    engine::Ref<engine::SceneObject> root;  // parent of the markers
    engine::Ref<CharacterDirectionUiIcon> iconTemplate;
    std::vector<engine::Ref<CharacterControllerBase>> characterList;  // the player's first
    engine::Ref<engine::Canvas> canvas;     // its scale turns pixels into canvas units
    engine::Ref<engine::Camera> mainCamera;  // taken by Init
    std::vector<engine::Ref<CharacterDirectionUiIcon>> iconList;  // one per entry of characterList

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Init();
    void OnCameraPlaced() override { UpdateArrow(); }

private:
    void UpdateArrow();
};

}  // namespace game
