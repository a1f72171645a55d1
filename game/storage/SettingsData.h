#pragma once
#include <cstdint>

#include "game/storage/FileStorageObject.h"

namespace engine {
class World;
}

namespace templates {

// The player's settings, a record of its own beside the save record: music and effects volume
// in percent (0 to 100), whether the phone may vibrate, and the quality: the render scale of the
// 3D scene in percent (100, 75 or 50; a slow device plays smoother at less).
class SettingsData : public app_system::FileStorageObject<SettingsData> {
public:
    static constexpr std::int32_t kVolumeStep = 10;  // what one press of a - or + button moves

    std::int32_t musicVolume = 100;
    std::int32_t effectsVolume = 100;
    bool vibration = true;
    std::int32_t renderScale = 100;
    static constexpr std::int32_t kRenderScales[] = {100, 75, 50};  // the order a press steps through

    SettingsData() : FileStorageObject<SettingsData>(std::string_view{}) {}
    static void DeclareFields(engine::FieldList<SettingsData>& f) {
        f.Add("musicVolume", &SettingsData::musicVolume)
            .Add("effectsVolume", &SettingsData::effectsVolume)
            .Add("vibration", &SettingsData::vibration)
            .Add("renderScale", &SettingsData::renderScale);
    }

    // The stored settings, or the defaults when none are stored. A stored record that cannot be
    // read, holds a volume outside 0..100 or a render scale not in kRenderScales, is logged as an error naming it, and the defaults
    // play; the stored text stays as it is until the player changes a setting.
    static SettingsData LoadOrDefaults();

    bool operator==(const SettingsData& o) const {
        return musicVolume == o.musicVolume && effectsVolume == o.effectsVolume && vibration == o.vibration &&
               renderScale == o.renderScale;
    }
};

// Puts the settings into effect at once: the sound manager's music class volumes (music and
// jingles) and effect class volumes (effects and voices), and whether the device services
// vibrate, and the screen's render scale. Without a sound manager the volumes wait for one.
void ApplySettings(engine::World& world, const SettingsData& settings);

}  // namespace templates
