/*
 * Folds UI groups into one Effect: Add applies the enabled groups of a single object to what came
 * from above, and Along repeats that step up to the root.
 */
#include "engine/ui/UIGroup.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void UIGroup::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("alpha", &UIGroup::alpha).Add("interactable", &UIGroup::interactable).Add("blocksRays", &UIGroup::blocksRays);
}

UIGroup::Effect UIGroup::Add(Effect above, const SceneObject& object) {
    // Over the components themselves, not a list of them: every UI object asks this per frame.
    for (const auto& c : object.components()) {
        const auto* g = dynamic_cast<const UIGroup*>(c.get());
        if (!g || !g->alive() || !g->enabled()) continue;
        // Clamped before multiplying: groups of 0.5 and 3 give 0.5 * 1 = 0.5, never brighter than
        // one alone.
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
