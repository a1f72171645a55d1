#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/ClickBinding.h"

namespace engine {

// A pressable UI element: while interactable and active, a click calls the handlers that
// scene data bound in onClick, in their order, then its listeners in the order they were
// added. A pointer presses it through a ray-target graphic on its object or below it.
//
// Its look, drawn only: the image on its object is its face, with rounded corners and a darker
// lip of lipDepth under it, so it stands off the screen; while a pointer holds it down (and is
// still over it) the face sinks onto the lip, a little smaller and darker, with everything on
// it. Neither changes where it takes a press.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<ClickBinding> onClick;
    float cornerRadius = 28;  // in its rectangle's units
    float lipDepth = 10;      // in its rectangle's units; 0: a flat face

    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("interactable", &Button::interactable)
            .Add("onClick", &Button::onClick)
            .Add("cornerRadius", &Button::cornerRadius)
            .Add("lipDepth", &Button::lipDepth);
    }

    // The held face's scale and darkening (of red, green and blue), and how much of the lip it
    // sinks by.
    static constexpr float kPressedScale = 0.95f;
    static constexpr float kPressedShade = 0.78f;
    static constexpr float kPressedSink = 0.7f;
    // The lip's shade of the face's colour.
    static constexpr float kLipShade = 0.6f;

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
