#pragma once
#include "engine/scene/World.h"

namespace engine {
class UIGroup;
}

namespace game {

// The base of every overlay the overlay group shows: its place in the group's drawing order and
// whether it swallows the touches over its rectangle. On creation a masking overlay gets its
// touch-swallowing graphic, the nearest canvas group is found, and an overlay without a
// safe-area anchor gets one that keeps it clear of the unsafe margins.
class OverlayObject : public engine::Component {
public:
    int DisplayOrder = 0;  // larger is drawn above smaller
    bool maskEnabled = true;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    // Sets DisplayOrder; the group re-sorts its canvas at once when isApply is true.
    void ChangeDisplayOrder(int displayOrder, bool isApply = true);

    void Awake() override;

protected:
    engine::Ref<engine::UIGroup> canvasGroup;  // on this object or above it; none if none
};

}  // namespace game
