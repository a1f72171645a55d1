#pragma once
#include <vector>

#include "engine/scene/World.h"
#include "engine/vcam/CameraWatcher.h"
#include "game/hud/LifeIcon.h"

namespace engine {
class Camera;
class UIRect;
}  // namespace engine

namespace game {

// What the two life rows share: the icons built by Init and darkened by SetLife. The rows
// differ only in how they follow their character and the camera (LifeView, LifeUiView), which
// they do once the camera is placed for the frame.
class LifeRow : public engine::CameraWatcher {
public:
    engine::Ref<engine::SceneObject> root;
    engine::Ref<engine::UIRect> positionRoot;
    engine::Ref<LifeIcon> iconTemplate;
    std::vector<engine::Ref<LifeIcon>> iconList;
    float iconWidth = 80;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::SceneObject> target;
    int currentLife = 0;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    virtual void Init(int startLife, int maxLife, engine::SceneObject* targetObject);
    void SetLife(int current, bool isAnim);
    virtual void SetDamage(int current) { SetLife(current, true); }
    void Show();
    void Hide();
};

}  // namespace game
