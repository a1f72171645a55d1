#include "engine/ui/Button.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UIGroup.h"

namespace engine {

void Button::AddClickListener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

bool Button::IsInteractable() const { return interactable && UIGroup::Along(sceneObject()).interactable; }

void Button::Click() {
    // A destroyed button (or one on a destroyed object) keeps its memory until the frame ends
    // and still looks active and enabled; it must not act any more.
    if (!alive() || !sceneObject().alive() || !IsInteractable() || !isActiveAndEnabled()) return;
    CallHandlers("Button '" + sceneObject().name() + "'", onClick, listeners_);
}

}  // namespace engine

SPLAT_COMPONENT(engine::Button)
