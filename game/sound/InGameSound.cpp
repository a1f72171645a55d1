#include "game/sound/InGameSound.h"

#include <algorithm>
#include <thread>

#include "engine/audio/AudioChannel.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/characters/CharacterView.h"
#include "game/match/InGameController.h"
#include "game/match/InGameVariant.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/SEContainer.h"
#include "game/sound/SoundManager.h"

namespace game {

void InGameSound::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("inGameController", &InGameSound::inGameController)
        .Add("buttonList", &InGameSound::buttonList)
        .Add("bgmName", &InGameSound::bgmName)
        .Add("bgmFadeDuration", &InGameSound::bgmFadeDuration)
        .Add("throwSoundName", &InGameSound::throwSoundName)
        .Add("hitSoundName", &InGameSound::hitSoundName)
        .Add("knockOutSoundName", &InGameSound::knockOutSoundName)
        .Add("goalSoundName", &InGameSound::goalSoundName)
        .Add("buttonSoundName", &InGameSound::buttonSoundName);
}

void InGameSound::OnEnable() {
    const engine::Ref<InGameSound> self(this);
    eventSink_ = engine::Log::AddEventSink([self, thread = std::this_thread::get_id()](std::string_view kind, std::string_view) {
        // The log is the whole process's: take only what this world's own frame reports.
        if (std::this_thread::get_id() != thread) return;
        if (InGameSound* sound = self.Get(); sound && sound->world().inFrame()) sound->OnPlayEvent(kind);
    });
}

void InGameSound::OnDisable() {
    engine::Log::RemoveSink(eventSink_);
    eventSink_ = 0;
}

void InGameSound::Start() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) {
        engine::Log::Info("InGameSound on '" + sceneObject().name() + "': no SoundManager; the match plays without sound");
        return;
    }
    checked_ = true;
    for (const std::string* name : {&throwSoundName, &hitSoundName, &knockOutSoundName, &goalSoundName, &buttonSoundName}) {
        if (name->empty() || sound->IsExist<templates::SEContainer>(*name, true)) continue;
        engine::Log::Warning("InGameSound on '" + sceneObject().name() + "': no effect container holds a clip named '" +
                             *name + "'; the match plays without it");
        missing_.push_back(*name);
    }
    // The music of the match fades in over whatever played before; the same music goes on.
    if (!bgmName.empty() && !sound->IsPlaying<templates::BGMContainer>(bgmName))
        sound->Play<templates::BGMContainer>(bgmName, false, bgmFadeDuration);

    const engine::Ref<InGameSound> self(this);
    for (const engine::Ref<engine::Button>& button : buttonList) {
        if (!button) continue;
        button->AddClickListener([self] {
            if (InGameSound* s = self.Get(); s && s->isActiveAndEnabled()) s->PlayEffect(s->buttonSoundName);
        });
    }
}

void InGameSound::LateUpdate() {
    // The win: the frame in which the match's own check first reads a success for this attempt.
    const InGameController* controller = inGameController.Get();
    if (!controller || !controller->GetInGameVariant()) return;
    const std::shared_ptr<InGameModel>& model = controller->GetInGameVariant()->inGameModel;
    if (!model || model->inGameStatus != InGameConstant::InGameStatus::Success) return;
    if (wonModel_.lock() == model) return;
    wonModel_ = model;
    PlayEffect(goalSoundName);
}

void InGameSound::OnPlayEvent(std::string_view kind) {
    if (kind == CharacterView::kEventBallThrown) PlayEffect(throwSoundName);
    else if (kind == CharacterView::kEventHit) PlayEffect(hitSoundName);
    else if (kind == CharacterView::kEventKnockOut) PlayEffect(knockOutSoundName);
}

void InGameSound::PlayEffect(const std::string& name) {
    if (!checked_ || name.empty() || std::find(missing_.begin(), missing_.end(), name) != missing_.end()) return;
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    // One start of an effect a frame: the same clip started twice at one moment is only the
    // same sound twice as loud (two balls thrown together whoosh as one).
    const std::uint64_t frame = time().frameCount();
    if (frame != startedFrame_) {
        startedFrame_ = frame;
        startedNames_.clear();
    }
    if (std::find(startedNames_.begin(), startedNames_.end(), name) != startedNames_.end()) return;
    // A burst of events can outnumber the effect channels: a sound that finds every channel
    // busy is left out, as it would be drowned by the ones playing.
    const SoundManager::Audiochannel* pool = sound->getAudiochannel<templates::SEContainer>();
    if (!pool) return;
    const bool free = std::any_of(pool->AudioSources.begin(), pool->AudioSources.end(),
                                  [](const engine::Ref<engine::AudioChannel>& c) { return c && !c->isPlaying(); });
    if (free && sound->Play<templates::SEContainer>(name)) startedNames_.push_back(name);
}

}  // namespace game

SPLAT_COMPONENT(game::InGameSound)
