/*
 * Holds the match still behind a menu by setting the game's time scale to 0 and pausing the sounds
 * that play. Open stores the old scale in scaleBeforePause_ and the channels it paused in
 * pausedSounds_; Resume and OnDestroy give back exactly those, with open_ telling whether the
 * stored scale counts. The settings buttons change settings_, and SettingsChanged then applies,
 * saves and shows it.
 */
#include "game/hud/PauseMenu.h"

#include <algorithm>
#include <iterator>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Enum.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/PauseRoute.h"
#include "engine/render/Screen.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/hud/InGameUiView.h"
#include "game/match/InGameConstant.h"
#include "game/overlays/SceneFader.h"

namespace game {

void PauseMenu::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("hud", &PauseMenu::hud)
        .Add("pauseButton", &PauseMenu::pauseButton)
        .Add("menuRoot", &PauseMenu::menuRoot)
        .Add("mainPanel", &PauseMenu::mainPanel)
        .Add("settingsPanel", &PauseMenu::settingsPanel)
        .Add("musicText", &PauseMenu::musicText)
        .Add("effectsText", &PauseMenu::effectsText)
        .Add("vibrationText", &PauseMenu::vibrationText)
        .Add("qualityText", &PauseMenu::qualityText);
}

void PauseMenu::DeclareClickHandlers(engine::ClickHandlers::List& h) {
    h.Add("OnPauseClicked", &PauseMenu::OnPauseClicked)
        .Add("OnResumeClicked", &PauseMenu::OnResumeClicked)
        .Add("OnRetryClicked", &PauseMenu::OnRetryClicked)
        .Add("OnTitleClicked", &PauseMenu::OnTitleClicked)
        .Add("OnSettingsClicked", &PauseMenu::OnSettingsClicked)
        .Add("OnSettingsBackClicked", &PauseMenu::OnSettingsBackClicked)
        .Add("OnMusicDownClicked", &PauseMenu::OnMusicDownClicked)
        .Add("OnMusicUpClicked", &PauseMenu::OnMusicUpClicked)
        .Add("OnEffectsDownClicked", &PauseMenu::OnEffectsDownClicked)
        .Add("OnEffectsUpClicked", &PauseMenu::OnEffectsUpClicked)
        .Add("OnVibrationClicked", &PauseMenu::OnVibrationClicked)
        .Add("OnQualityClicked", &PauseMenu::OnQualityClicked);
}

std::string PauseMenu::VolumeLabel(const char* name, int percent) {
    return std::string(name) + " " + std::to_string(percent) + "%";
}

std::string PauseMenu::VibrationLabel(bool on) { return std::string("Vibration: ") + (on ? "On" : "Off"); }

std::string PauseMenu::QualityLabel(int percent) { return VolumeLabel("Quality", percent); }

void PauseMenu::Awake() {
    if (menuRoot) menuRoot->SetActive(false);
    // The match may start without a sound manager (which puts the settings into effect at its
    // first start): the vibration and quality settings hold in the match either way.
    settings_ = templates::SettingsData::LoadOrDefaults();
    engine::DeviceServices::Of(world()).SetVibrationEnabled(settings_.vibration);
    // The setting is a whole percentage and the screen takes a fraction: 75 becomes 0.75.
    engine::Screen::Of(world()).SetRenderScale(static_cast<float>(settings_.renderScale) / 100.0f);
    // A Toggle closes an open menu. Any other request ends in Open, which does nothing when the
    // menu is already open, so repeating such a request cannot close it.
    engine::PauseRoute::Of(world()).Set(this, [this](engine::PauseRoute::Request request) {
        if (request == engine::PauseRoute::Request::Toggle && open_) Resume();
        else Open();
        return true;
    });
}

void PauseMenu::OnDestroy() {
    // The route's callback captures this, so it is taken back before the menu is gone.
    if (engine::PauseRoute* route = world().GetSystem<engine::PauseRoute>()) route->Clear(this);
    // The world's clock is not the menu's own: destroyed while open, the menu would otherwise
    // leave the time scale at 0.
    if (open_) world().time().SetTimeScale(scaleBeforePause_);
    for (const auto& channel : pausedSounds_)
        if (channel) channel->SetPaused(false);
    pausedSounds_.clear();
}

void PauseMenu::Open() {
    // A second pass would store the 0 set below as scaleBeforePause_, and Resume would then leave
    // the match standing still.
    if (open_) return;
    open_ = true;
    engine::Time& time = world().time();
    scaleBeforePause_ = time.timeScale();
    time.SetTimeScale(0);
    // Channels that something else has already paused are left out of the list, so Resume does not
    // start them.
    for (engine::AudioChannel* channel : engine::AudioSystem::Of(world()).channels())
        if (channel->isPlaying() && !channel->paused()) {
            channel->SetPaused(true);
            pausedSounds_.emplace_back(channel);
        }
    if (menuRoot) menuRoot->SetActive(true);
    // The menu opens on its main panel, even if it was last closed from the settings.
    if (mainPanel) mainPanel->SetActive(true);
    if (settingsPanel) settingsPanel->SetActive(false);
    ShowSettingsTexts();
}

void PauseMenu::Resume() {
    // On a closed menu scaleBeforePause_ is stale or still its initial 1, and writing it would
    // overwrite the current time scale.
    if (!open_) return;
    open_ = false;
    if (menuRoot) menuRoot->SetActive(false);
    world().time().SetTimeScale(scaleBeforePause_);
    // The list holds Refs, checked one by one, because a channel may have gone while the menu was
    // open.
    for (const auto& channel : pausedSounds_)
        if (channel) channel->SetPaused(false);
    pausedSounds_.clear();
}

// Open, the game's time stays still whatever else asks for time meanwhile.
void PauseMenu::Update() {
    if (open_) world().time().SetTimeScale(0);
}

// After the frame's updates, so the button goes in the frame the result panel comes.
void PauseMenu::LateUpdate() { ShowPauseButton(); }

void PauseMenu::ShowPauseButton() {
    if (!pauseButton) return;
    const InGameUiView* view = hud.Get();
    // Without a HUD or a result panel this is false, and the button stays shown.
    const bool result = view && view->resultRoot && view->resultRoot->activeInHierarchy();
    if (pauseButton->activeSelf() == result) pauseButton->SetActive(!result);
}

void PauseMenu::OnRetryClicked() {
    // Closing first sets time going again before the HUD's own retry handler runs.
    Resume();
    if (InGameUiView* view = hud.Get()) view->OnClickRetryButton();
}

void PauseMenu::OnTitleClicked() {
    Resume();
    // The callback captures the world and not this, so it does not need the menu to exist when the
    // fade calls it.
    engine::World* const w = &world();
    SceneFader::FadeToScene([w] { w->LoadScene(engine::EnumName(InGameConstant::Scene::Title)); });
}

void PauseMenu::OnSettingsClicked() {
    if (mainPanel) mainPanel->SetActive(false);
    if (settingsPanel) settingsPanel->SetActive(true);
    ShowSettingsTexts();
}

void PauseMenu::OnSettingsBackClicked() {
    if (settingsPanel) settingsPanel->SetActive(false);
    if (mainPanel) mainPanel->SetActive(true);
}

void PauseMenu::OnVibrationClicked() {
    settings_.vibration = !settings_.vibration;
    SettingsChanged();
}

void PauseMenu::OnQualityClicked() {
    const auto& scales = templates::SettingsData::kRenderScales;
    const auto* at = std::find(std::begin(scales), std::end(scales), settings_.renderScale);
    // The last scale wraps round to the first, and so does a stored value that is not in the list.
    // With 100, 75 and 50, a press at 75 gives 50 and a press at 50 gives 100.
    settings_.renderScale = (at == std::end(scales) || at + 1 == std::end(scales)) ? scales[0] : *(at + 1);
    SettingsChanged();
}

void PauseMenu::StepVolume(std::int32_t& volume, int step) {
    // volume refers to a field of settings_, so SettingsChanged already sees the new value. At the
    // ends the step is cut short: 95 raised by 10 stops at 100.
    volume = std::clamp(volume + step, 0, 100);
    SettingsChanged();
}

void PauseMenu::SettingsChanged() {
    templates::ApplySettings(world(), settings_);
    settings_.Save();  // the store logs a failure; the settings hold for this run regardless
    ShowSettingsTexts();
}

void PauseMenu::ShowSettingsTexts() {
    if (musicText) musicText->SetText(VolumeLabel("Music", settings_.musicVolume));
    if (effectsText) effectsText->SetText(VolumeLabel("Effects", settings_.effectsVolume));
    if (vibrationText) vibrationText->SetText(VibrationLabel(settings_.vibration));
    if (qualityText) qualityText->SetText(QualityLabel(settings_.renderScale));
}

}  // namespace game

SPLAT_COMPONENT(game::PauseMenu)
SPLAT_CLICK_HANDLERS(game::PauseMenu)
