#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/ClickBinding.h"

namespace engine {

// A pressable UI element: while interactable and active, a click calls the handlers that
// scene data bound in onClick, in their order, then its listeners in the order they were
// added. A pointer presses it through a ray-target graphic on its object or below it.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<ClickBinding> onClick;

    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("interactable", &Button::interactable).Add("onClick", &Button::onClick);
    }

    void AddClickListener(std::function<void()> listener);
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Interactable itself and under no group that switches interaction off.
    bool IsInteractable() const;
    // Calls the listeners when the button is interactable, enabled and active in the scene.
    // Listeners added or removed by a listener take effect from the next click. Pointers
    // click buttons through the UISystem.
    void Click();

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
