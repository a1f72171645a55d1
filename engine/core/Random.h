#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The engine's seedable generator. Integer ranges exclude the top, float ranges include both
// ends. The mapping from raw bits to ranges is our own, so a seed gives the same numbers with
// every standard library.
class Random {
public:
    explicit Random(std::uint32_t seed = 0) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }

    int Range(int minInclusive, int maxExclusive);    // min when max <= min
    float Range(float minInclusive, float maxInclusive);
    float Value();                                    // 0..1, both included
    std::uint32_t Next() { return static_cast<std::uint32_t>(engine_()); }

private:
    std::mt19937 engine_;
};

}  // namespace engine
