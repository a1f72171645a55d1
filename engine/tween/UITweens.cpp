/*
 * Builds tweens that carry one property of a UI component from its current value to a given end.
 * Each function wraps the target in a Ref, makes a getter and a setter around it, and passes both
 * to a shared helper that adds a ValueTween to the world's TweenEngine and links it to the target.
 * The lambdas test the Ref on every call, so once the target is gone they read a fallback and
 * write nothing.
 */
#include "engine/tween/UITweens.h"

#include "engine/scene/Object.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UIRect.h"

namespace engine::tweens {
namespace {
// Callers name V explicitly, because a lambda cannot be deduced as a std::function parameter.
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
            // Takes x afresh at each write; an x captured at the start would undo any horizontal
            // move made meanwhile.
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

TweenHandle Tint(World& world, UIGraphic& target, Color end, float duration) {
    const Ref<UIGraphic> graphic(target);
    // Interpolated as a Vec4, so the getter unpacks the colour and the setter packs it again in
    // the same r, g, b, a order.
    return Linked<Vec4>(
        world, target,
        [graphic] {
            const Color c = graphic ? graphic->color : Color::Clear();
            return Vec4(c.r, c.g, c.b, c.a);
        },
        [graphic](const Vec4& v) {
            if (graphic) graphic->color = {v.r, v.g, v.b, v.a};
        },
        Vec4(end.r, end.g, end.b, end.a), duration);
}

TweenHandle GroupFade(World& world, UIGroup& target, float alpha, float duration) {
    const Ref<UIGroup> group(target);
    return Linked<float>(
        world, target, [group] { return group ? group->alpha : 0.0f; },
        [group](const float& a) {
            if (group) group->alpha = a;
        },
        alpha, duration);
}

}  // namespace engine::tweens
