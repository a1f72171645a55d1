#include "engine/ui/Canvas.h"

#include <utility>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasFit.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("renderMode", &Canvas::renderMode)
        .Add("scaleFactor", &Canvas::scaleFactor)
        .Add("sortingOrder", &Canvas::sortingOrder)
        .Add("worldCamera", &Canvas::worldCamera);
}

Vec2 Canvas::size() const {
    if (isScreenRoot()) {
        // Once placed, the layout is the one of the last placement, as the transforms are.
        if (placedScale_ > 0) return placedScreen_ / placedScale_;
        const float s = scaleFactor > 0 ? scaleFactor : 1;
        return Screen::SizeOf(worldOrNull()) / s;
    }
    if (const auto* r = GetComponent<UIRect>()) return r->rect().size();
    return Vec2(0);
}

bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    return !parent || !parent->sceneObject().GetComponentInParent<Canvas>();
}

const CanvasFit* Canvas::fit() const {
    const auto* f = GetComponent<CanvasFit>();
    return f && f->enabled() ? f : nullptr;
}

float Canvas::TargetScale() const {
    if (const CanvasFit* f = fit()) return f->ScaleFor(Screen::SizeOf(worldOrNull()));
    return scaleFactor > 0 ? scaleFactor : 1;
}

void Canvas::Refresh() {
    // A canvas inside another is laid out by its parent like any element.
    if (!worldOrNull() || !isScreenRoot()) return;
    const Vec2 screen = Screen::SizeOf(worldOrNull());
    const float s = TargetScale();
    if (fit()) scaleFactor = s;

    // The elements' positions live in their transforms, relative to this canvas's centre; a
    // new size would move everything not anchored at the centre. Read their anchored
    // positions against the old size and put them back, parents first, against the new one.
    std::vector<std::pair<UIRect*, Vec2>> kept;
    if (placedScale_ > 0 && screen / s != size())
        for (UIRect* r : sceneObject().GetComponentsInChildren<UIRect>(true))
            if (&r->sceneObject() != &sceneObject()) kept.emplace_back(r, r->anchoredPosition());
    placedScreen_ = screen;
    placedScale_ = s;

    Transform& t = transform();
    t.SetPositionAndRotation({screen.x * 0.5f, screen.y * 0.5f, 0}, Quat(1, 0, 0, 0));
    t.SetLocalScale(Vec3(s));
    if (auto* r = GetComponent<UIRect>()) {
        r->anchorMin = r->anchorMax = r->pivot = Vec2(0.5f);
        r->sizeDelta = size();
    }
    for (const auto& [rect, position] : kept) rect->SetAnchoredPosition(position);
}

void Canvas::FollowScreen() {
    if (!isScreenRoot()) return;
    if (Screen::SizeOf(worldOrNull()) != placedScreen_ || TargetScale() != placedScale_) Refresh();
}

void Canvas::Awake() { Refresh(); }

void Canvas::OnEnable() {
    Refresh();
    UISystem::Of(world()).Enabled(*this);
}

void Canvas::OnDisable() {
    // No system made here: the world may be tearing down.
    if (auto* system = world().GetSystem<UISystem>()) system->Disabled(*this);
}

}  // namespace engine

SPLAT_COMPONENT(engine::Canvas)
