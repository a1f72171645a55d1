/*
 * Picks indexes by weight with the running world's generator. GetRandomIndex adds up the weights,
 * draws a number from 1 to that total and walks the list until the draw is used up; IsRange is the
 * same draw with two weights.
 */
#include "game/framework/RandUtil.h"

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace app_system {
namespace {

engine::Random& Generator() {
    engine::World* world = engine::World::Current();
    if (!world) throw std::logic_error("RandUtil: no running world to draw random numbers from");
    return world->random();
}

// A uniform integer from 1 to total, both included.
long long DrawUpTo(long long total) {
    engine::Random& random = Generator();
    // The upper bound passed is total + 1, which must still fit an int; larger totals join two
    // draws into 64 bits and take the remainder.
    if (total < INT_MAX) return random.Range(1, static_cast<int>(total) + 1);
    const std::uint64_t bits = (static_cast<std::uint64_t>(random.Next()) << 32) | random.Next();
    return 1 + static_cast<long long>(bits % static_cast<std::uint64_t>(total));
}

}  // namespace

int RandUtil::GetRandomIndex(const std::vector<int>& weightValues) {
    long long total = 0;
    for (int w : weightValues) total += w;
    if (total > 0) {
        long long r = DrawUpTo(total);
        for (std::size_t i = 0; i < weightValues.size(); ++i) {
            // Weights 2, 0, 3 total 5: draws 1 and 2 give index 0, and 3 to 5 give index 2. A zero
            // weight is never picked.
            r -= weightValues[i];
            if (r <= 0) return static_cast<int>(i);
        }
    }
    // Reached when the total is 0 or less, an empty list included; the caller still gets index 0.
    engine::Log::Error("RandUtil.GetRandomIndex() Index Error! : -1");
    return 0;
}

bool RandUtil::IsRange(int percent, int ratio) {
    // IsRange(30, 1) weighs 30 against 70, while IsRange(30, 10) weighs 30 against 970, a 3
    // percent chance.
    return GetRandomIndex({percent, ratio * 100 - percent}) == 0;
}

std::vector<int> RandUtil::GetEqualWeights(int count, int weight) {
    if (count < 0) throw std::invalid_argument("RandUtil.GetEqualWeights: negative count " + std::to_string(count));
    return std::vector<int>(static_cast<std::size_t>(count), weight);
}

}  // namespace app_system
