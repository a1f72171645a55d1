#pragma once
#include <cstdint>

#include "game/storage/FileStorageObject.h"

namespace engine {
class World;
}

namespace templates {

// The player's settings, a record of its own beside the save record: music and effects volume
// in percent (0 to 100) and whether the phone may vibrate.
class SettingsData : public app_system::FileStorageObject<SettingsData> {
public:
    static constexpr std::int32_t kVolumeStep = 10;  // what one press of a - or + button moves

    std::int32_t musicVolume = 100;
    std::int32_t effectsVolume = 100;
    bool vibration = true;

    SettingsData() : FileStorageObject<SettingsData>(std::string_view{}) {}
    static void DeclareFields(engine::FieldList<SettingsData>& f) {
        f.Add("musicVolume", &SettingsData::musicVolume)
            .Add("effectsVolume", &SettingsData::effectsVolume)
            .Add("vibration", &SettingsData::vibration);
    }

    // The stored settings, or the defaults when none are stored. A stored record that cannot be
    // read, or holds a volume outside 0..100, is logged as an error naming it, and the defaults
    // play; the stored text stays as it is until the player changes a setting.
    static SettingsData LoadOrDefaults();

    bool operator==(const SettingsData& o) const {
        return musicVolume == o.musicVolume && effectsVolume == o.effectsVolume && vibration == o.vibration;
    }
};

// Puts the settings into effect at once: the sound manager's music class volumes (music and
// jingles) and effect class volumes (effects and voices), and whether the device services
// vibrate. Without a sound manager only the vibration is set.
void ApplySettings(engine::World& world, const SettingsData& settings);

}  // namespace templates
