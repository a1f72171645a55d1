#pragma once
#include <array>
#include <limits>

#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

// A UI element's rectangle inside its parent's. The anchors (0..1 of the parent) pin the
// corners of the rectangle or, when they meet, one point; sizeDelta is the size beyond the
// anchors' span; the pivot (0..1 of this rectangle) is the point that sits at
// anchoredPosition from the anchor point, and the object's local position. The parent is the
// parent's UIRect, or its Canvas.
//
// The transform holds the position: anchoredPosition is read from and written to the local
// position, so moving the object (as a screen point, say) moves the rectangle. The
// "anchoredPosition" of data (or one set on a template) is applied once, when the element
// comes to life; without one the transform stays as it is.
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100};

    static void DeclareFields(FieldList<Component>& f);

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(const Vec2& p);
    // Corners relative to the anchors: offsetMin is the lower-left, offsetMax the upper-right.
    Vec2 offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition() + sizeDelta * (Vec2(1) - pivot); }
    void SetOffsetMin(const Vec2& v);
    void SetOffsetMax(const Vec2& v);

    // This rectangle in its own local space (the pivot at the origin).
    Rect rect() const;
    // The parent's rectangle in the parent's local space (a zero rectangle at the origin when
    // there is no parent element or canvas).
    Rect parentRect() const;

    // The corners of rect() in the world, counter-clockwise from the lower-left. On a screen
    // canvas the world is the screen: x and y are pixels from the bottom-left.
    std::array<Vec3, 4> WorldCorners() const;
    // The screen pixels the rectangle covers (the bounds of its corners), on a screen canvas.
    Rect ScreenRect() const;
    // Whether a screen point (on a screen canvas) lies on the rectangle, rotated and scaled as
    // it is: the point's ray along the screen's depth meets the element's plane inside rect().
    // The edges count as Rect::Contains counts them (left and bottom in, right and top out).
    bool ContainsScreenPoint(const Vec2& point) const;

    void Awake() override;

private:
    Vec2 AnchorReference() const;  // the anchor point for the pivot, in the parent's space
    // Not a number: nothing to apply. Cleared once applied, so a copy of a live element keeps
    // the position its transform has.
    Vec2 dataPosition_{std::numeric_limits<float>::quiet_NaN()};
};

}  // namespace engine
