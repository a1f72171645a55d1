/*
 * Keeps the quickest winning time of each stage in a vector that grows as later stages are won,
 * with 0 standing for no win throughout.
 */
#include "game/storage/BestTimeData.h"

#include <cmath>
#include <cstddef>

namespace templates {

bool BestTimeData::LoadChecked() {
    if (!Load()) return false;
    for (std::size_t i = 0; i < stageBestTimes.size(); ++i) {
        const float t = stageBestTimes[i];
        if (std::isfinite(t) && t >= 0) continue;
        engine::Log::Error("Stored BestTimeData record '" + FileName + "': stageBestTimes[" + std::to_string(i) +
                           "] (stage " + std::to_string(i + 1) + ") is " + std::to_string(t) +
                           ", not a time; the stage counts as not won");
        stageBestTimes[i] = 0;
    }
    // Repaired entries do not make the load fail, and they are not written back here.
    return true;
}

float BestTimeData::BestTime(int stageId) const {
    if (stageId < 1 || static_cast<std::size_t>(stageId) > stageBestTimes.size()) return 0;
    return stageBestTimes[static_cast<std::size_t>(stageId - 1)];
}

bool BestTimeData::Offer(int stageId, float seconds) {
    if (stageId < 1 || !std::isfinite(seconds) || seconds <= 0) return false;
    const float best = BestTime(stageId);
    // An equal time is not a new best.
    if (best > 0 && best <= seconds) return false;
    // A first win on stage 5 makes five entries, the four before it 0.
    if (stageBestTimes.size() < static_cast<std::size_t>(stageId)) stageBestTimes.resize(static_cast<std::size_t>(stageId), 0);
    stageBestTimes[static_cast<std::size_t>(stageId - 1)] = seconds;
    Save();
    return true;
}

}  // namespace templates
