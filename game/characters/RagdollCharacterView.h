#pragma once
#include "engine/scene/World.h"

namespace game {

// Sits on the ragdoll model and names the point the failure camera looks at.
class RagdollCharacterView : public engine::Component {
public:
    engine::Ref<engine::SceneObject> loseCameraPoint;

    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        Component::DeclareFields(f);
        f.Add("loseCameraPoint", &RagdollCharacterView::loseCameraPoint);
    }
    engine::SceneObject* LoseCameraPoint() const { return loseCameraPoint.Get(); }
};

}  // namespace game
