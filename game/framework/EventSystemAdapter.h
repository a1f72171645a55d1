#pragma once
#include "engine/scene/Component.h"

namespace engine {
class UISystem;
}

namespace app_system {

// Sits on the UI's event object: one touch at a time for the UI, and a drag threshold that
// covers the same physical distance on every screen density.
class EventSystemAdapter : public engine::Component {
public:
    engine::UISystem* eventSystem = nullptr;  // the world's UI, when left empty
    int baseDpi = 240;
    float dpiDragScaleFactor = 7;  // the threshold in pixels at baseDpi

    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        engine::Component::DeclareFields(f);
        f.Add("baseDpi", &EventSystemAdapter::baseDpi).Add("dpiDragScaleFactor", &EventSystemAdapter::dpiDragScaleFactor);
    }

    void Awake() override;
    // A density of 0 (unknown) counts as baseDpi.
    void SetPixelDragThreshold(float screenDpi);
};

}  // namespace app_system
