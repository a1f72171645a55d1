/*
 * Works out a UI rectangle from its parent's and tests screen points against it. Nothing is
 * cached: rect asks parentRect, which asks the parent's rect, until a screen canvas or an object
 * without a UIRect ends the chain. The position lives in the transform once there is a world;
 * until then it waits in dataPosition_, and Awake hands it over.
 */
#include "engine/ui/UIRect.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UIRect::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("anchorMin", &UIRect::anchorMin)
        .Add("anchorMax", &UIRect::anchorMax)
        .Add("pivot", &UIRect::pivot)
        .Add("sizeDelta", &UIRect::sizeDelta)
        .Add("anchoredPosition", &UIRect::dataPosition_);
}

Rect UIRect::parentRect() const {
    const Transform* parent = transform().parent();
    if (!parent) return {};
    const SceneObject& p = parent->sceneObject();
    const auto* canvas = p.GetComponent<Canvas>();
    // A screen canvas is the screen, centred on its object, whatever its own UIRect says.
    if (canvas && canvas->isScreenSpace() && canvas->isRootCanvas()) {
        const Vec2 s = canvas->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    // A canvas that is not a screen root is measured by its own UIRect first; its canvas size
    // counts only without one.
    if (const auto* r = p.GetComponent<UIRect>()) return r->rect();
    if (canvas) {
        const Vec2 s = canvas->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    return {};
}

Rect UIRect::rect() const {
    const Rect parent = parentRect();
    // Parent 800 wide, anchors 0.25 to 0.75, sizeDelta 100: 800 * 0.5 + 100 = 500. Where the
    // anchors meet, sizeDelta alone is the size.
    const Vec2 size = parent.size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 UIRect::AnchorReference() const {
    const Rect parent = parentRect();
    const Vec2 lo = parent.min() + parent.size() * anchorMin;
    const Vec2 hi = parent.min() + parent.size() * anchorMax;
    return lo + (hi - lo) * pivot;
}

Vec2 UIRect::anchoredPosition() const {
    if (!worldOrNull()) return std::isnan(dataPosition_.x) ? Vec2(0) : dataPosition_;
    return Vec2(transform().localPosition()) - AnchorReference();
}

void UIRect::SetAnchoredPosition(const Vec2& p) {
    if (!worldOrNull()) {
        dataPosition_ = p;
        return;
    }
    const Vec2 local = AnchorReference() + p;
    transform().SetLocalPosition({local.x, local.y, transform().localPosition().z});
}

void UIRect::SetOffsetMin(const Vec2& v) {
    // The upper-right corner must stay put, so the pivot takes up part of the change. With
    // sizeDelta 100, pivot 0.5 and position 0, moving offsetMin from -50 to -30 gives size 80 and
    // position 10; offsetMax stays 50.
    const Vec2 delta = v - offsetMin();
    sizeDelta -= delta;
    SetAnchoredPosition(anchoredPosition() + delta * (Vec2(1) - pivot));
}

void UIRect::SetOffsetMax(const Vec2& v) {
    const Vec2 delta = v - offsetMax();
    sizeDelta += delta;
    SetAnchoredPosition(anchoredPosition() + delta * pivot);
}

std::array<Vec3, 4> UIRect::WorldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x + r.width, r.y, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x, r.y + r.height, 0})};
}

Rect UIRect::ScreenRect() const {
    const auto corners = WorldCorners();
    Vec2 lo(corners[0]), hi(corners[0]);
    for (const Vec3& c : corners) {
        lo = glm::min(lo, Vec2(c));
        hi = glm::max(hi, Vec2(c));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UIRect::ContainsScreenPoint(const Vec2& point) const {
    const Mat4 toLocal = transform().worldToLocal();
    const Vec3 origin(toLocal * Vec4(point, 0, 1));
    const Vec3 along(toLocal * Vec4(0, 0, 1, 0));
    // An element seen edge-on covers no pixel.
    if (std::fabs(along.z) < 1e-6f) return false;
    // Steps along the ray to local z = 0: origin z 6 and along z 2 give 6 - 2 * 3 = 0.
    const Vec3 hit = origin - along * (origin.z / along.z);
    return rect().Contains(Vec2(hit));
}

void UIRect::Awake() {
    if (std::isnan(dataPosition_.x)) return;
    const Vec2 p = dataPosition_;
    // Cleared before the call: without a world SetAnchoredPosition stores p here again, and
    // clearing afterwards would lose it.
    dataPosition_ = Vec2(std::numeric_limits<float>::quiet_NaN());
    SetAnchoredPosition(p);
}

}  // namespace engine

SPLAT_COMPONENT(engine::UIRect)
