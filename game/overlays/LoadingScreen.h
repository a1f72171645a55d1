#pragma once
#include "game/overlays/OverlayObject.h"

namespace game {

// A loading cover whose icon spins clockwise, two turns a second, easing out and starting over.
class LoadingScreen : public OverlayObject {
public:
    engine::Ref<engine::SceneObject> loadingIcon;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void Start() override;
};

}  // namespace game
