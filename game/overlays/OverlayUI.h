#pragma once
#include <utility>
#include <vector>

#include "game/overlays/OverlayObject.h"

namespace engine {
class Canvas;
}

namespace game {

// A holder that lifts scene UI elements above everything else for a while (a button a tutorial
// points at, say). It lets touches through except where a borrowed element takes them, and
// hands the elements back to their former parents when it goes.
class OverlayUI : public OverlayObject {
public:
    static void DeclareFields(engine::FieldList<engine::Component>& f);

    static OverlayUI* On(engine::Canvas* canvas = nullptr);
    // Moves the element under the live holder, keeping its place on screen.
    static void AddUI(engine::Transform& uiTransform);
    // Dismisses the holder at once, first handing every borrowed element back when isReturn.
    static void Off(bool isReturn = true);

    void Start() override;
    std::size_t borrowedCount() const { return containers.size(); }

private:
    struct Borrowed {
        engine::Ref<engine::SceneObject> element;
        engine::Ref<engine::SceneObject> parent;  // none: the element was at the top of its tree
    };
    std::vector<Borrowed> containers;
};

}  // namespace game
