/*
 * Evaluates a gradient by sampling its colour keys and its alpha keys separately with one
 * template. The small functor passed in both reads a key's value and blends two values, so the
 * search is shared by both tracks.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

namespace {

// Index pair around t among keys sorted by time; read through `timeOf`.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    // Pointers are sorted, not keys, so the gradient stays unchanged. The stable sort keeps keys
    // of equal time in list order, which lets two of them make a hard step.
    std::vector<const Key*> sorted;
    sorted.reserve(keys.size());
    for (const auto& k : keys) sorted.push_back(&k);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key* a, const Key* b) { return a->time < b->time; });
    if (t <= sorted.front()->time) return get(*sorted.front());
    if (t >= sorted.back()->time) return get(*sorted.back());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const Key& b = *sorted[i];
        if (t > b.time) continue;
        const Key& a = *sorted[i - 1];
        const float span = b.time - a.time;
        // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25, a quarter of the way to b.
        const float f = span > 0 ? (t - a.time) / span : 1.0f;
        return get.blend(get(a), get(b), f);
    }
    return get(*sorted.back());
}

struct ColorOf {
    Color operator()(const GradientColorKey& k) const { return k.color; }
    Color blend(const Color& a, const Color& b, float f) const { return math::Lerp(a, b, f); }
};
struct AlphaOf {
    float operator()(const GradientAlphaKey& k) const { return k.alpha; }
    float blend(float a, float b, float f) const { return math::Lerp(a, b, f); }
};

}  // namespace

Gradient Gradient::Between(const Color& from, const Color& to) {
    Gradient g;
    g.colorKeys = {{from, 0}, {to, 1}};
    g.alphaKeys = {{from.a, 0}, {to.a, 1}};
    return g;
}

Color Gradient::Evaluate(float t) const {
    t = math::Clamp01(t);
    Color c = Sample(colorKeys, t, Color::White(), ColorOf{});
    // Replaces whatever alpha the colour keys blended to.
    c.a = Sample(alphaKeys, t, 1.0f, AlphaOf{});
    return c;
}

}  // namespace engine
