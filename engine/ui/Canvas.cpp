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
    if (isScreenSpace()) {
        const float s = scaleFactor > 0 ? scaleFactor : 1;
        if (World* w = worldOrNull()) {
            const Screen& screen = Screen::Of(*w);
            return Vec2(static_cast<float>(screen.width()), static_cast<float>(screen.height())) / s;
        }
        return Vec2(Screen::kDefaultWidth, Screen::kDefaultHeight) / s;
    }
    if (const auto* r = GetComponent<UIRect>()) return r->sizeDelta;
    return Vec2(0);
}

void Canvas::Refresh() {
    if (!isScreenSpace() || !worldOrNull()) return;
    const Screen& screen = Screen::Of(world());
    const float s = scaleFactor > 0 ? scaleFactor : 1;
    Transform& t = transform();
    t.SetPositionAndRotation({static_cast<float>(screen.width()) * 0.5f, static_cast<float>(screen.height()) * 0.5f, 0},
                             Quat(1, 0, 0, 0));
    t.SetLocalScale(Vec3(s));
    if (auto* r = GetComponent<UIRect>()) {
        r->anchorMin = r->anchorMax = r->pivot = Vec2(0.5f);
        r->sizeDelta = size();
    }
}

void Canvas::Awake() { Refresh(); }

}  // namespace engine

SPLAT_COMPONENT(engine::Canvas)
