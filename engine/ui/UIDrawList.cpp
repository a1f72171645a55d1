#include "engine/ui/UIDrawList.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIGroup.h"

namespace engine {

namespace {

void Walk(const SceneObject& object, UIGroup::Effect above, std::vector<UIDrawList::Item>& out) {
    const UIGroup::Effect here = UIGroup::Add(above, object);
    // Straight over the components: this runs for every UI object on every drawn frame and every
    // ray test, and a list per object would be an allocation each.
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<UIGraphic*>(c.get()); g && g->alive() && g->enabled())
            out.push_back({g, here.alpha, here.blocksRays, here.interactable});
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        const SceneObject& child = object.child(i);
        if (child.alive() && child.activeInHierarchy()) Walk(child, here, out);
    }
}

}  // namespace

void UIDrawList::Collect(const Canvas& canvas, std::vector<Item>& out) {
    const SceneObject& root = canvas.sceneObject();
    if (!root.alive() || !root.activeInHierarchy()) return;
    const Transform* parent = root.transform().parent();
    Walk(root, parent ? UIGroup::Along(parent->sceneObject()) : UIGroup::Effect{}, out);
}

}  // namespace engine
