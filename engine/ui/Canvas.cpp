#include "engine/ui/Canvas.h"

#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/UIRect.h"

namespace engine {

void Canvas::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("renderMode", &Canvas::renderMode)
        .Add("scaleFactor", &Canvas::scaleFactor)
        .Add("sortingOrder", &Canvas::sortingOrder)
        .Add("worldCamera", &Canvas::worldCamera);
}

Vec2 Canvas::size() const {
    if (isScreenSpace() && isRootCanvas()) {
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

void Canvas::Refresh() {
    // A canvas inside another is laid out by its parent like any element.
    if (!isScreenSpace() || !worldOrNull() || !isRootCanvas()) return;
    const Vec2 screen = Screen::SizeOf(worldOrNull());
    const float s = scaleFactor > 0 ? scaleFactor : 1;
    Transform& t = transform();
    t.SetPositionAndRotation({screen.x * 0.5f, screen.y * 0.5f, 0}, Quat(1, 0, 0, 0));
    t.SetLocalScale(Vec3(s));
    if (auto* r = GetComponent<UIRect>()) {
        r->anchorMin = r->anchorMax = r->pivot = Vec2(0.5f);
        r->sizeDelta = size();
    }
}

void Canvas::Awake() { Refresh(); }

}  // namespace engine

SPLAT_COMPONENT(engine::Canvas)
