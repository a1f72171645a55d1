/*
 * Finds the element with the smallest or largest key in one pass. Both public searches share one
 * loop and differ only in the comparison they hand to it.
 */
#pragma once
#include <iterator>
#include <ranges>
#include <stdexcept>

namespace app_system {

class IEnumerableExtensions {
public:
    IEnumerableExtensions() = delete;

    // The first element, in sequence order, whose selected key is the smallest. An empty
    // sequence throws std::invalid_argument.
    template <std::ranges::input_range R, class Selector>
    static std::ranges::range_value_t<R> FindMin(const R& self, Selector selector) {
        return FindFirstBy(self, selector, [](const auto& a, const auto& b) { return a < b; });
    }
    // The same with the largest key.
    template <std::ranges::input_range R, class Selector>
    static std::ranges::range_value_t<R> FindMax(const R& self, Selector selector) {
        // Swapping the operands turns the test round, so a key type needs only operator<.
        return FindFirstBy(self, selector, [](const auto& a, const auto& b) { return b < a; });
    }

private:
    template <class R, class Selector, class Better>
    static std::ranges::range_value_t<R> FindFirstBy(const R& self, Selector& selector, Better better) {
        auto it = std::ranges::begin(self);
        const auto end = std::ranges::end(self);
        if (it == end) throw std::invalid_argument("IEnumerableExtensions: the sequence is empty");
        auto best = it;
        // The best key is kept beside its iterator, so the selector runs exactly once per element.
        auto bestKey = selector(*it);
        for (++it; it != end; ++it) {
            auto key = selector(*it);
            // The comparison is strict, so a tie keeps the earlier element: for keys 3, 1, 1
            // FindMin returns the second element.
            if (better(key, bestKey)) {
                best = it;
                bestKey = std::move(key);
            }
        }
        return *best;
    }
};

}  // namespace app_system
