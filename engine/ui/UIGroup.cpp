#include "engine/ui/UIGroup.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void UIGroup::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("alpha", &UIGroup::alpha).Add("interactable", &UIGroup::interactable).Add("blocksRays", &UIGroup::blocksRays);
}

UIGroup::Effect UIGroup::Add(Effect above, const SceneObject& object) {
    for (const UIGroup* g : object.GetComponents<UIGroup>()) {
        if (!g->enabled()) continue;
        above.alpha *= g->clampedAlpha();
        above.interactable = above.interactable && g->interactable;
        above.blocksRays = above.blocksRays && g->blocksRays;
    }
    return above;
}

UIGroup::Effect UIGroup::Along(const SceneObject& object) {
    Effect e;
    for (const Transform* t = &object.transform(); t; t = t->parent()) e = Add(e, t->sceneObject());
    return e;
}

}  // namespace engine

SPLAT_COMPONENT(engine::UIGroup)
