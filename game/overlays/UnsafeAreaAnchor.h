#pragma once
#include "engine/scene/World.h"

namespace game {

// Keeps a UI element (or every direct child of a canvas) clear of the unsafe-area mask's bars:
// once, before its first frame, and only while the mask is on. A stretched element shrinks by
// the margin on each side, one pinned to a side moves inward by it, a centred one stays.
class UnsafeAreaAnchor : public engine::Component {
public:
    bool IsSelfOnly = false;  // true: this element, under a canvas; false: this canvas's children

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    float padding() const { return padding_; }  // the inset applied, canvas units
    void Start() override;

    // Insets one element by `size` canvas units; anything without a UI rectangle is left alone.
    static void Adjust(engine::Transform& element, float size);

private:
    float padding_ = 0;
};

}  // namespace game
