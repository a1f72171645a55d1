#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/ClickHandlers.h"
#include "game/storage/SettingsData.h"

namespace engine {
class AudioChannel;
class Text;
}

namespace game {

class InGameUiView;

// The match's pause menu: the HUD's pause button, the Esc key and the window losing its focus
// open it (the window hands those to it, see engine::PauseRoute). Open, the game's time stands
// still and a dim layer over the whole screen takes every touch, so nothing below it (the HUD's
// buttons, the player's steering) hears one. It offers Resume, Retry (the HUD's Retry: the
// attempt is given up), Title and Settings: the player's music and effects volumes in steps of
// 10, vibration on or off and the quality (the 3D scene's render scale, a press steps 100%, 75%,
// 50% and round again), stored in their record and applied as they change. The sounds
// that play when it opens (the music, an effect under way) stand still with the match and go on
// from there at Resume. The pause button is hidden while the HUD's result panel shows: the
// match is over there, and the panel's own button goes on.
//
// Scene data: {"type": "PauseMenu", "hud": "InGameHud", "pauseButton": ".../PauseButton", "menuRoot": ".../Menu",
//              "mainPanel": ".../Menu/Main", "settingsPanel": ".../Menu/Settings",
//              "musicText": ..., "effectsText": ..., "vibrationText": ..., "qualityText": ...}
class PauseMenu : public engine::Component {
public:
    engine::Ref<InGameUiView> hud;
    engine::Ref<engine::SceneObject> pauseButton;    // shown but while the result panel is
    engine::Ref<engine::SceneObject> menuRoot;       // the dim layer and the panels; off while closed
    engine::Ref<engine::SceneObject> mainPanel;      // Resume, Retry, Title, Settings
    engine::Ref<engine::SceneObject> settingsPanel;  // the settings and Back
    engine::Ref<engine::Text> musicText;
    engine::Ref<engine::Text> effectsText;
    engine::Ref<engine::Text> vibrationText;
    engine::Ref<engine::Text> qualityText;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    static void DeclareClickHandlers(engine::ClickHandlers::List& h);

    // "Music 80%", "Vibration: On".
    static std::string VolumeLabel(const char* name, int percent);
    static std::string VibrationLabel(bool on);
    // "Quality 75%".
    static std::string QualityLabel(int percent);

    bool IsOpen() const { return open_; }
    const templates::SettingsData& settings() const { return settings_; }

    void Open();
    void Resume();

    void OnPauseClicked() { Open(); }
    void OnResumeClicked() { Resume(); }
    void OnRetryClicked();
    void OnTitleClicked();
    void OnSettingsClicked();
    void OnSettingsBackClicked();
    void OnMusicDownClicked() { StepVolume(settings_.musicVolume, -templates::SettingsData::kVolumeStep); }
    void OnMusicUpClicked() { StepVolume(settings_.musicVolume, templates::SettingsData::kVolumeStep); }
    void OnEffectsDownClicked() { StepVolume(settings_.effectsVolume, -templates::SettingsData::kVolumeStep); }
    void OnEffectsUpClicked() { StepVolume(settings_.effectsVolume, templates::SettingsData::kVolumeStep); }
    void OnVibrationClicked();
    void OnQualityClicked();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void StepVolume(std::int32_t& volume, int step);
    void SettingsChanged();
    void ShowSettingsTexts();

    void ShowPauseButton();

    bool open_ = false;
    std::vector<engine::Ref<engine::AudioChannel>> pausedSounds_;  // paused by Open, for Resume
    float scaleBeforePause_ = 1;
    templates::SettingsData settings_;
};

}  // namespace game
