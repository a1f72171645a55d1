#include "engine/render/Gradient.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// The value at t among `n` keys in time order, the i-th read through `at(i)`.
template <class Value, class At, class Get>
Value SampleInOrder(std::size_t n, float t, At at, Get get) {
    if (t <= at(0).time) return get(at(0));
    if (t >= at(n - 1).time) return get(at(n - 1));
    for (std::size_t i = 1; i < n; ++i) {
        const auto& b = at(i);
        if (t > b.time) continue;
        const auto& a = at(i - 1);
        const float span = b.time - a.time;
        const float f = span > 0 ? (t - a.time) / span : 1.0f;
        return get.blend(get(a), get(b), f);
    }
    return get(at(n - 1));
}

// Keys are nearly always written in time order, and then they are read where they lie. Others
// are put in order (equal times keep their written order) on the stack, or for a long list in
// a vector: a particle system evaluates its gradients for every particle in every frame.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    const auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
    if (std::is_sorted(keys.begin(), keys.end(), earlier))
        return SampleInOrder<Value>(keys.size(), t, [&keys](std::size_t i) -> const Key& { return keys[i]; }, get);
    constexpr std::size_t kOnStack = 16;
    std::array<const Key*, kOnStack> onStack{};
    std::vector<const Key*> onHeap;
    const Key** sorted = onStack.data();
    if (keys.size() > kOnStack) {
        onHeap.resize(keys.size());
        sorted = onHeap.data();
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {  // an insertion sort: stable, and no buffer
        std::size_t j = i;
        for (; j > 0 && keys[i].time < sorted[j - 1]->time; --j) sorted[j] = sorted[j - 1];
        sorted[j] = &keys[i];
    }
    return SampleInOrder<Value>(keys.size(), t, [sorted](std::size_t i) -> const Key& { return *sorted[i]; }, get);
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
