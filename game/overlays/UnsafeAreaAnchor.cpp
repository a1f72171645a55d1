#include "game/overlays/UnsafeAreaAnchor.h"

#include <utility>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "game/overlays/UnsafeAreaMask.h"

namespace game {

void UnsafeAreaAnchor::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("IsSelfOnly", &UnsafeAreaAnchor::IsSelfOnly);
}

void UnsafeAreaAnchor::Start() {
    UnsafeAreaMask* mask = UnsafeAreaMask::Instance();
    // IsMasked measures on demand, so the width read next is final; with the mask off, padding_
    // stays 0.
    if (!mask || !mask->IsMasked()) return;
    padding_ = mask->MaskWidth();
    if (IsSelfOnly) {
        const engine::Transform* parent = transform().parent();
        if (parent && parent->sceneObject().GetComponent<engine::Canvas>()) Adjust(transform(), padding_);
    } else if (GetComponent<engine::Canvas>()) {
        engine::Transform& self = transform();
        for (std::size_t i = 0; i < self.childCount(); ++i) {
            // A child with its own element anchor insets itself; two insets would push it twice
            // as far in as the bars reach.
            engine::Transform& child = self.GetChild(i);
            const auto* own = child.sceneObject().GetComponent<UnsafeAreaAnchor>();
            // Only an enabled, self-only anchor exempts the child; with any other kind the inset
            // is applied here.
            if (own && own->enabled() && own->IsSelfOnly) continue;
            Adjust(child, padding_);
        }
    }
}

void UnsafeAreaAnchor::Adjust(engine::Transform& element, float size) {
    auto* rect = element.sceneObject().GetComponent<engine::UIRect>();
    if (!rect) return;
    if (rect->anchorMin.x != rect->anchorMax.x) {
        // The elements below hold their places in their transforms, relative to this one's
        // pivot: read where their anchors pin them before it shrinks and put them back after,
        // parents first, so that what is pinned to a side moves in with that side.
        std::vector<std::pair<engine::UIRect*, engine::Vec2>> kept;
        for (engine::UIRect* r : element.sceneObject().GetComponentsInChildren<engine::UIRect>(true))
            if (r != rect) kept.emplace_back(r, r->anchoredPosition());
        rect->SetOffsetMin(rect->offsetMin() + engine::Vec2(size, 0));
        rect->SetOffsetMax(rect->offsetMax() - engine::Vec2(size, 0));
        for (const auto& [r, position] : kept) r->SetAnchoredPosition(position);
    } else if (rect->anchorMin.x != 0.5f) {
        engine::Vec2 p = rect->anchoredPosition();
        p.x += rect->anchorMin.x > 0.5f ? -size : size;
        rect->SetAnchoredPosition(p);
    }
}

}  // namespace game

SPLAT_COMPONENT(game::UnsafeAreaAnchor)
