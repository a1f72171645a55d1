#pragma once
#include "game/overlays/OverlayObject.h"

namespace engine {
class Canvas;
}

namespace game {

// An input blocker: while it is live, its touch-swallowing graphic keeps touches from the UI
// below it. There is one at most; On hands back the live one when there is.
class DeInputUI : public OverlayObject {
public:
    static DeInputUI* On(engine::Canvas* canvas = nullptr);
    static void Off();
    static bool IsDeInput();

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void OnDisable() override;
};

}  // namespace game
