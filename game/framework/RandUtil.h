#pragma once
#include <vector>

namespace app_system {

// Weighted random choice on the running world's generator (main thread only).
class RandUtil {
public:
    RandUtil() = delete;

    // An index chosen with probability proportional to its weight; a weight of 0 is never
    // chosen while some weight is positive. Without a positive total: an error line and 0.
    static int GetRandomIndex(const std::vector<int>& weightValues);
    // True with probability percent / (ratio * 100).
    static bool IsRange(int percent, int ratio);
    static std::vector<int> GetEqualWeights(int count, int weight);
};

}  // namespace app_system
