/*
 * Lends scene elements to a live holder and gives them back. On has the group show the holder,
 * AddUI records an element's parent and moves it under the holder, and Off undoes the moves before
 * dismissing. AddUI and Off find the holder through the group, so AddUI does nothing until On has
 * succeeded.
 */
#include "game/overlays/OverlayUI.h"

#include <algorithm>

#include "game/overlays/GraphicCast.h"
#include "game/overlays/OverlayGroup.h"

namespace game {

void OverlayUI::DeclareFields(engine::FieldList<engine::Component>& f) { OverlayObject::DeclareFields(f); }

void OverlayUI::Start() {
    // Awake adds the graphic while maskEnabled is set; left enabled, it would swallow touches
    // meant for the UI below.
    if (auto* cast = sceneObject().GetComponent<GraphicCast>()) cast->SetEnabled(false);
}

OverlayUI* OverlayUI::On(engine::Canvas* canvas) {
    OverlayGroup* group = OverlayGroup::Instance();
    // Null also when a holder is live already; AddUI still works with that one.
    return group ? group->Show<OverlayUI>(canvas) : nullptr;
}

void OverlayUI::AddUI(engine::Transform& uiTransform) {
    OverlayGroup* group = OverlayGroup::Instance();
    OverlayUI* holder = group ? group->Get<OverlayUI>() : nullptr;
    if (!holder) return;
    engine::SceneObject& element = uiTransform.sceneObject();
    const bool borrowed = std::any_of(holder->containers.begin(), holder->containers.end(),
                                      [&](const Borrowed& b) { return b.element.Get() == &element; });
    engine::Transform* parent = uiTransform.parent();
    // Recording an element twice would store the holder itself as the parent to return to.
    if (borrowed || parent == &holder->transform()) return;
    holder->containers.push_back({engine::Ref<engine::SceneObject>(&element),
                                  engine::Ref<engine::SceneObject>(parent ? &parent->sceneObject() : nullptr)});
    uiTransform.SetParent(&holder->transform(), true);
}

void OverlayUI::Off(bool isReturn) {
    OverlayGroup* group = OverlayGroup::Instance();
    if (!group) return;
    OverlayUI* holder = group->Get<OverlayUI>();
    // Without isReturn the borrowed elements stay under the holder and are destroyed with it.
    if (holder && isReturn) {
        for (const Borrowed& b : holder->containers) {
            engine::SceneObject* element = b.element.Get();
            // An element destroyed while borrowed has nothing to return; one whose parent went
            // meanwhile goes back to the top of the tree rather than down with the holder.
            if (!element) continue;
            engine::SceneObject* parent = b.parent.Get();
            element->transform().SetParent(parent ? &parent->transform() : nullptr, true);
        }
        holder->containers.clear();
    }
    group->Dismiss<OverlayUI>();
}

}  // namespace game

SPLAT_COMPONENT(game::OverlayUI)
