/*
 * Prepares an overlay when it wakes and passes changes of its display order on to the group. Awake
 * adds only what the object lacks, so parts set up in a template keep their own settings.
 */
#include "game/overlays/OverlayObject.h"

#include "engine/ui/UIGroup.h"
#include "game/overlays/GraphicCast.h"
#include "game/overlays/OverlayGroup.h"
#include "game/overlays/UnsafeAreaAnchor.h"

namespace game {

void OverlayObject::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("DisplayOrder", &OverlayObject::DisplayOrder).Add("maskEnabled", &OverlayObject::maskEnabled);
}

void OverlayObject::ChangeDisplayOrder(int displayOrder, bool isApply) {
    DisplayOrder = displayOrder;
    if (!isApply) return;
    // Without a group the new value is still stored.
    if (OverlayGroup* group = OverlayGroup::Instance()) group->SortInDisplayOrder();
}

void OverlayObject::Awake() {
    // A copy of a template that already carries its graphic keeps that one.
    if (maskEnabled && !sceneObject().GetComponent<GraphicCast>()) sceneObject().AddComponent<GraphicCast>();
    // Looked up once, so moving the overlay under another group later does not update it.
    canvasGroup = engine::Ref<engine::UIGroup>(sceneObject().GetComponentInParent<engine::UIGroup>());
    if (!sceneObject().GetComponent<UnsafeAreaAnchor>()) sceneObject().AddComponent<UnsafeAreaAnchor>().IsSelfOnly = true;
}

}  // namespace game

SPLAT_COMPONENT(game::OverlayObject)
