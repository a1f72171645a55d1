#include "engine/ui/UIRect.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UIRect::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("anchorMin", &UIRect::anchorMin)
        .Add("anchorMax", &UIRect::anchorMax)
        .Add("pivot", &UIRect::pivot)
        .Add("sizeDelta", &UIRect::sizeDelta)
        .Add("anchoredPosition", &UIRect::dataPosition_)
        .Add("dataApplied", &UIRect::dataApplied_);
}

Rect UIRect::parentRect() const {
    const Transform* parent = transform().parent();
    if (!parent) return {};
    const SceneObject& p = parent->sceneObject();
    if (const auto* r = p.GetComponent<UIRect>(); r && !p.GetComponent<Canvas>()) return r->rect();
    if (const auto* c = p.GetComponent<Canvas>()) {
        const Vec2 s = c->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    if (const auto* r = p.GetComponent<UIRect>()) return r->rect();
    return {};
}

Rect UIRect::rect() const {
    const Rect parent = parentRect();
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
    if (!dataApplied_ && !worldOrNull()) return dataPosition_;
    return Vec2(transform().localPosition()) - AnchorReference();
}

void UIRect::SetAnchoredPosition(const Vec2& p) {
    if (!worldOrNull() && !dataApplied_) {
        dataPosition_ = p;
        return;
    }
    const Vec2 local = AnchorReference() + p;
    transform().SetLocalPosition({local.x, local.y, transform().localPosition().z});
}

void UIRect::SetOffsetMin(const Vec2& v) {
    const Vec2 delta = v - offsetMin();
    sizeDelta -= delta;
    SetAnchoredPosition(anchoredPosition() + delta * (Vec2(1) - pivot));
}

void UIRect::SetOffsetMax(const Vec2& v) {
    const Vec2 delta = v - offsetMax();
    sizeDelta += delta;
    SetAnchoredPosition(anchoredPosition() + delta * pivot);
}

void UIRect::Awake() {
    if (dataApplied_) return;
    dataApplied_ = true;
    SetAnchoredPosition(dataPosition_);
}

}  // namespace engine

SPLAT_COMPONENT(engine::UIRect)
