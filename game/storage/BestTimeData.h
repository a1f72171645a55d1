#pragma once
#include <string>
#include <vector>

#include "game/storage/FileStorageObject.h"

namespace templates {

// The player's best winning time on each stage, a record of its own beside the save record.
// Entry i is stage i + 1, in seconds of play; 0 means the stage has not been won yet.
class BestTimeData : public app_system::FileStorageObject<BestTimeData> {
public:
    std::vector<float> stageBestTimes;

    BestTimeData() : FileStorageObject<BestTimeData>(std::string_view{}) {}
    static void DeclareFields(engine::FieldList<BestTimeData>& f) {
        f.Add("stageBestTimes", &BestTimeData::stageBestTimes);
    }

    // Loads the stored record; a time that cannot be one (below 0, not finite) is reported
    // naming the stage and read as not won, so the others still count. False when nothing was
    // stored or it could not be read.
    bool LoadChecked();

    // The best time on a stage (1-based); 0 when it has none.
    float BestTime(int stageId) const;

    // Offers a winning time: kept (and saved) when the stage has no best yet or this one is
    // quicker. True when it is the new best.
    bool Offer(int stageId, float seconds);
};

}  // namespace templates
