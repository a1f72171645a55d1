#pragma once
#include <cstdint>

#include "game/storage/FileStorageObject.h"

namespace templates {

// The game's one save record: the stage group the player plays next (0: nothing stored yet).
class SaveData : public app_system::FileStorageObject<SaveData> {
public:
    std::int32_t stageGroupId = 0;

    SaveData() : FileStorageObject<SaveData>(std::string_view{}) {}  // no folder: the bare key
    static void DeclareFields(engine::FieldList<SaveData>& f) { f.Add("stageGroupId", &SaveData::stageGroupId); }
};

}  // namespace templates
