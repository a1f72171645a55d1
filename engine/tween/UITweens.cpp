#include "engine/tween/UITweens.h"

#include "engine/scene/Object.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIRect.h"

namespace engine::tweens {
namespace {
template <class V>
TweenHandle Linked(World& world, const Object& link, std::function<V()> get, std::function<void(const V&)> set, V end,
                   float duration) {
    TweenHandle t = TweenEngine::Of(world).Add<Tween>(
        std::make_shared<ValueTween<V>>(std::move(get), std::move(set), end, duration));
    t->SetLink(link);
    return t;
}
}  // namespace

TweenHandle AnchoredMove(World& world, UIRect& target, Vec2 end, float duration) {
    const Ref<UIRect> rect(target);
    return Linked<Vec2>(
        world, target, [rect] { return rect ? rect->anchoredPosition() : Vec2(0); },
        [rect](const Vec2& v) {
            if (rect) rect->SetAnchoredPosition(v);
        },
        end, duration);
}

TweenHandle AnchoredMoveY(World& world, UIRect& target, float end, float duration) {
    const Ref<UIRect> rect(target);
    return Linked<float>(
        world, target, [rect] { return rect ? rect->anchoredPosition().y : 0.0f; },
        [rect](const float& y) {
            if (rect) rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
        },
        end, duration);
}

TweenHandle Fade(World& world, UIGraphic& target, float alpha, float duration) {
    const Ref<UIGraphic> graphic(target);
    return Linked<float>(
        world, target, [graphic] { return graphic ? graphic->color.a : 0.0f; },
        [graphic](const float& a) {
            if (graphic) graphic->color.a = a;
        },
        alpha, duration);
}

}  // namespace engine::tweens
