/*
 * Loads the player's settings as a whole or not at all, and hands a set of them to the parts of
 * the engine they steer. One bad value discards all four fields, so a caller gets a fully checked
 * record or the plain defaults, never a mixture.
 */
#include "game/storage/SettingsData.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/Screen.h"
#include "game/sound/SoundManager.h"

namespace templates {

SettingsData SettingsData::LoadOrDefaults() {
    SettingsData stored;
    // IsReset() is not overridden here, so a text that fails to load is logged and kept rather
    // than deleted.
    if (!stored.Load()) return SettingsData{};  // nothing stored, or an error already logged
    // Both ends pass: 0 and 100 are accepted, -1 and 101 are not.
    const auto outside = [](std::int32_t v) { return v < 0 || v > 100; };
    for (const auto& [name, value] : {std::pair<const char*, std::int32_t>{"musicVolume", stored.musicVolume},
                                      std::pair<const char*, std::int32_t>{"effectsVolume", stored.effectsVolume}}) {
        if (outside(value)) {
            engine::Log::Error("Stored SettingsData record '" + stored.FileName + "': " + name + " " +
                               std::to_string(value) + " is outside 0..100; the default settings play");
            return SettingsData{};
        }
    }
    // Membership counts, not range: 60 lies between two allowed scales and is still refused.
    if (std::find(std::begin(kRenderScales), std::end(kRenderScales), stored.renderScale) == std::end(kRenderScales)) {
        engine::Log::Error("Stored SettingsData record '" + stored.FileName + "': renderScale " +
                           std::to_string(stored.renderScale) + " is not 100, 75 or 50; the default settings play");
        return SettingsData{};
    }
    return stored;
}

void ApplySettings(engine::World& world, const SettingsData& settings) {
    engine::DeviceServices::Of(world).SetVibrationEnabled(settings.vibration);
    // Percent becomes a factor: 75 gives 0.75.
    engine::Screen::Of(world).SetRenderScale(static_cast<float>(settings.renderScale) / 100.0f);
    if (game::SoundManager* sound = game::SoundManager::Instance()) sound->ApplyVolumes(settings);
}

}  // namespace templates
