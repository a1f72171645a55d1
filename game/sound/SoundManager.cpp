/*
 * Plays named sounds from the registered containers on pools of audio channels, one pool for each
 * container class, keyed by the container's dynamic type. SetupGameSetting has to run first
 * because it creates the pools; without one, play logs a warning and returns null. A request finds
 * its resource by name, then takes an idle channel of the pool. Calls with a positive fade
 * duration go through crossFadeIn to a coroutine that moves the volumes frame by frame, and a
 * single handle tracks the running fade. Shutdown takes the clips off the channels and drops the
 * containers that are not residential.
 */
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/shell/GameSetting.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/JingleContainer.h"
#include "game/sound/SEContainer.h"
#include "game/sound/VoiceContainer.h"
#include "game/storage/SettingsData.h"

namespace game {
namespace {

// The four-iterator form of equal also compares lengths, so a mere prefix does not match. The cast
// is needed because tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

float Clamp01(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN reads as 0

}  // namespace

// A play count other than the recorded one gives null, so the fade skips that channel instead of
// dimming or stopping a newer sound.
engine::AudioChannel* SoundManager::FadedChannel::Get() const {
    engine::AudioChannel* c = channel.Get();
    return c && c->playCount() == playCount ? c : nullptr;
}

// ---- lookups ---------------------------------------------------------------------------------

const SoundManager::Audiochannel* SoundManager::getAudiochannel(const std::type_info& type) const {
    // The returned pointer survives the adding of other pools, since a std::map does not move its
    // elements.
    const auto it = channelsList.find(std::type_index(type));
    return it == channelsList.end() ? nullptr : &it->second;
}

// Containers are searched in their order in the list and the first match wins. The result points
// into the container's Resources, so it holds only while that vector is unchanged and the
// container is alive.
const templates::AudioResource* SoundManager::findAudioResource(const std::type_info& type, std::string_view name,
                                                                bool isCareClip) const {
    for (const auto& container : soundContainers) {
        if (!container) continue;
        // typeid on a reference to a polymorphic object gives its dynamic type, so a container of
        // a subclass is passed over.
        if (const auto& held = *container; typeid(held) != type) continue;
        for (const auto& r : container->Resources)
            if (r.Name == name && (!isCareClip || r.Clip)) return &r;
    }
    return nullptr;
}

// There are two kinds of nothing: nullopt means an unknown name or a class without a pool, while
// an empty list means that nothing asked for is playing right now.
std::optional<SoundManager::ChannelList> SoundManager::findPlayingChannel(const std::type_info& type, Name name) const {
    const templates::AudioResource* resource = nullptr;
    if (name) {
        resource = findAudioResource(type, *name);
        if (!resource) return std::nullopt;
    }
    const Audiochannel* pool = getAudiochannel(type);
    if (!pool) return std::nullopt;
    ChannelList playing;
    for (const auto& ref : pool->AudioSources) {
        engine::AudioChannel* c = ref.Get();
        // The match is by clip object and not by name, so resources that share a clip cannot be
        // told apart here.
        if (c && c->isPlaying() && (!resource || c->clip().get() == resource->Clip.get())) playing.push_back(c);
    }
    return playing;
}

// Channels know only their clips, so the resources are found by comparing clips. A resource is
// listed once however many channels play it, and two resources sharing a playing clip are both
// listed.
std::vector<const templates::AudioResource*> SoundManager::findPlayingResource(const std::type_info& type, Name name) const {
    std::vector<const templates::AudioResource*> found;
    const auto playing = findPlayingChannel(type, std::nullopt);
    if (!playing || playing->empty()) return found;
    for (const auto& container : soundContainers) {
        if (!container) continue;
        if (const auto& held = *container; typeid(held) != type) continue;
        for (const auto& r : container->Resources) {
            if ((name && r.Name != *name) || !r.Clip) continue;
            const bool heard = std::any_of(playing->begin(), playing->end(),
                                           [&](const engine::AudioChannel* c) { return c->clip().get() == r.Clip.get(); });
            if (heard) found.push_back(&r);
        }
    }
    return found;
}

std::vector<std::string> SoundManager::getPlaying(const std::type_info& type) const {
    std::vector<std::string> names;
    for (const auto* r : findPlayingResource(type, std::nullopt)) names.push_back(r->Name);
    return names;
}

bool SoundManager::IsExist(std::string_view soundContainerName) const {
    return std::any_of(soundContainers.begin(), soundContainers.end(), [&](const auto& c) {
        return c && SameIgnoringCase(c->ContainerName, soundContainerName);
    });
}

// ---- playing ---------------------------------------------------------------------------------

engine::AudioChannel* SoundManager::play(const std::type_info& type, std::string_view name, bool isStopPlaying,
                                         float fadeDuration, CompleteListener onCompleteListener, float skipTime) {
    // Without an exit name the class's other playing sounds all become exits, so isStopPlaying
    // makes no difference on this path.
    if (fadeDuration > 0) return crossFadeIn(type, name, std::nullopt, fadeDuration, std::move(onCompleteListener), 0);
    const Audiochannel* pool = getAudiochannel(type);
    if (!pool) {
        engine::Log::Warning("Sound container type not found. " + templates::SoundContainer::FullClassName(type));
        return nullptr;
    }
    const templates::AudioResource* resource = findAudioResource(type, name);
    if (!resource) {
        engine::Log::Warning("Sound resource not found. " + std::string(name));
        return nullptr;
    }
    // This comes after the lookups, so an unknown name silences nothing, and before the search for
    // an idle channel, so a pool that was full has room for the new sound.
    if (isStopPlaying) stop(type, std::nullopt, 0, {});
    engine::AudioChannel* channel = nullptr;
    // Takes the first idle channel in the order they were made. When all are busy the new sound is
    // dropped; no playing sound is cut to make room.
    for (const auto& ref : pool->AudioSources) {
        engine::AudioChannel* c = ref.Get();
        if (c && !c->isPlaying()) {
            channel = c;
            break;
        }
    }
    if (!channel) {
        engine::Log::Warning("Sound channel no empty. " + std::string(name));
        return nullptr;
    }
    channel->SetClip(resource->Clip);
    channel->SetLoop(resource->IsLoop);
    channel->SetTime(skipTime);
    channel->Play();
    return channel;
}

void SoundManager::stop(const std::type_info& type, Name name, float fadeDuration, CompleteListener onCompleteListener) {
    // A fade-out is a cross-fade with no entering sound: the name goes in as the exit.
    if (fadeDuration > 0) {
        crossFadeIn(type, std::nullopt, name, fadeDuration, std::move(onCompleteListener), 0);
        return;
    }
    const auto channels = findPlayingChannel(type, name);
    if (!channels) return;
    // findPlayingChannel returns a list only when the pool exists, so this pointer is not null.
    const float masterVolume = getAudiochannel(type)->MasterVolume;
    for (engine::AudioChannel* c : *channels) {
        c->Stop();
        c->SetClip(nullptr);
        // play sets no volume. A channel cut in the middle of a fade must get the pool's volume
        // back here, or its next sound would start at the faded level.
        c->SetVolume(masterVolume);
    }
}

engine::AudioChannel* SoundManager::crossFadeIn(const std::type_info& type, Name enterName, Name exitName, float duration,
                                                CompleteListener onCompleteListener, float skipTime) {
    if (IsCrossFading()) {
        // The running fade's listener is never called; sounds of other classes that it was
        // fading keep the volume they had reached.
        stop(type, std::nullopt, 0, {});
        crossFadeRoutine.Stop();
        crossFadeRoutine = {};
    }
    engine::AudioChannel* enter = nullptr;
    if (enterName) {
        // A fade of 0 sends play down its direct path; a positive one would lead back into this
        // method.
        enter = play(type, *enterName, false, 0, {}, skipTime);
        if (!enter) {
            if (onCompleteListener) onCompleteListener();
            return nullptr;
        }
    }
    const auto playing = findPlayingChannel(type, exitName);
    if (!playing || playing->empty()) {
        if (onCompleteListener) onCompleteListener();
        return nullptr;
    }
    std::vector<FadedChannel> exits;
    // The entering sound is already playing by now and may be in the list, so it is kept out of
    // the exits.
    for (engine::AudioChannel* c : *playing)
        if (c != enter) exits.push_back({engine::Ref<engine::AudioChannel>(c), c->playCount()});
    if (!enter && exits.empty()) return nullptr;
    const Audiochannel* pool = getAudiochannel(type);
    if (!pool) return nullptr;
    FadedChannel entering;
    // Read after play has started the sound, so that the count belongs to this playback.
    if (enter) entering = {engine::Ref<engine::AudioChannel>(enter), enter->playCount()};
    // At its end the routine clears crossFadeRoutine only if this number is still the latest, so
    // an older fade cannot clear the handle of a newer one.
    const std::uint64_t number = ++crossFadeNumber;
    engine::RoutineHandle handle = StartRoutine(
        crossFade(std::move(entering), std::move(exits), duration, pool->MasterVolume, std::move(onCompleteListener), number));
    // A fade short enough to end in its first step is over already: keep no handle of it.
    if (handle.running()) crossFadeRoutine = handle;
    return enter;
}

// The arguments are taken by value because the coroutine outlives the call that starts it;
// references to crossFadeIn's locals would dangle after the first wait. masterVolume is the pool's
// volume at the start of the fade.
engine::Routine SoundManager::crossFade(FadedChannel enterChannel, std::vector<FadedChannel> exitChannels, float duration,
                                        float masterVolume, CompleteListener onCompleteListener, std::uint64_t fadeNumber) {
    // Summed in double: in float, 120 frames of 1/60 s come to less than 2 s.
    double elapsed = 0;
    for (;;) {
        elapsed += time().deltaTime();
        float v = masterVolume;
        // The two sides add up to masterVolume: with 0.8, a duration of 2 s and 0.5 s elapsed, the
        // entering sound gets 0.2 and the exits 0.6. A duration of 0 fails this test, so nothing
        // is divided by zero.
        if (elapsed < duration) v = masterVolume * static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
        if (engine::AudioChannel* c = enterChannel.Get()) c->SetVolume(v);
        for (const FadedChannel& exit : exitChannels)
            if (engine::AudioChannel* c = exit.Get()) c->SetVolume(masterVolume - v);
        // Tested after the volumes are set, so the last step leaves the entering sound at exactly
        // masterVolume.
        if (elapsed >= duration) break;
        co_await engine::WaitFrame{};
    }
    // The exits stand at volume 0 here. They are stopped first and then given the pool's volume
    // again, ready for play to reuse them.
    for (const FadedChannel& exit : exitChannels) {
        if (engine::AudioChannel* c = exit.Get()) {
            c->Stop();
            c->SetClip(nullptr);
            c->SetVolume(masterVolume);
        }
    }
    // Idle before the listener runs, so that a listener may start the next fade.
    if (crossFadeNumber == fadeNumber) crossFadeRoutine = {};
    if (onCompleteListener) onCompleteListener();
}

// ---- volume and mute -------------------------------------------------------------------------

void SoundManager::setVolume(const std::type_info& type, float volume, bool isApply) {
    const auto it = channelsList.find(std::type_index(type));
    if (it == channelsList.end()) return;
    Audiochannel& pool = it->second;
    pool.MasterVolume = Clamp01(volume);
    // Without isApply only the stored value changes. Channels pick it up later, when stop resets
    // them.
    if (!isApply) return;
    for (const auto& ref : pool.AudioSources)
        if (engine::AudioChannel* c = ref.Get()) c->SetVolume(pool.MasterVolume);
}

void SoundManager::setMute(const std::type_info& type, bool isMute, bool isApply) {
    const auto it = channelsList.find(std::type_index(type));
    if (it == channelsList.end()) return;
    Audiochannel& pool = it->second;
    // IsMute reads this stored flag and does not ask the channels.
    pool.IsMute = isMute;
    if (!isApply) return;
    for (const auto& ref : pool.AudioSources)
        if (engine::AudioChannel* c = ref.Get()) c->SetMute(isMute);
}

// ---- containers ------------------------------------------------------------------------------

bool SoundManager::Add(std::shared_ptr<templates::SoundContainer> soundContainer) {
    // Names are compared ignoring case, so "se" is refused once "SE" is registered. Adding a
    // container makes no channels; pools come from SetupGameSetting alone.
    if (!soundContainer || IsExist(soundContainer->ContainerName)) return false;
    // Logged before the move below, which leaves the pointer null.
    engine::Log::Info(soundContainer->ToString());
    soundContainers.push_back(std::move(soundContainer));
    return true;
}

// Releases either the clips of the container's resources or the container asset itself, not both.
// Without a world the clip references are still dropped, but nothing is unloaded.
void SoundManager::unload(templates::SoundContainer& container, bool isRemoveAudioResource) {
    engine::World* w = worldOrNull();
    if (isRemoveAudioResource) {
        // The container asset stays loaded; its resources lose their clips.
        for (auto& r : container.Resources) {
            if (w && r.Clip && !r.Clip->assetPath.empty()) w->resources().Unload(r.Clip->assetPath);
            r.Clip.reset();
        }
    } else if (w && !container.assetPath.empty()) {
        w->resources().Unload(container.assetPath);
    }
}

void SoundManager::Remove(std::string_view containerName, bool isRemoveAudioResource) {
    const auto it = std::find_if(soundContainers.begin(), soundContainers.end(), [&](const auto& c) {
        return c && SameIgnoringCase(c->ContainerName, containerName);
    });
    if (it == soundContainers.end()) return;
    // This copy keeps the container alive after the erase, which may drop the last other owner.
    const std::shared_ptr<templates::SoundContainer> container = *it;
    soundContainers.erase(it);
    unload(*container, isRemoveAudioResource);
}

void SoundManager::SetupGameSetting(const GameSetting& gameSetting) {
    // The whole list is replaced, so containers registered through Add stay only if the settings
    // name them too. Existing pools are kept.
    soundContainers = gameSetting.ResidentialSoundAssetList;
    for (const auto& container : soundContainers) {
        if (!container) continue;
        container->IsResidential = true;
        const auto& held = *container;
        const std::type_index type(typeid(held));
        // The first container of a class fixes the pool's size: if two of one class ask for 8 and
        // 16 channels, the pool has 8.
        if (channelsList.contains(type)) continue;
        Audiochannel pool;
        pool.MasterVolume = playerVolumeOf(typeid(held));
        // A count of 0 or less makes an empty pool, which still counts as the pool of its class.
        for (int i = 0; i < container->MaxChannelCount; ++i) {
            pool.AudioSources.emplace_back(&sceneObject().AddComponent<engine::AudioChannel>());
            pool.AudioSources.back()->SetVolume(pool.MasterVolume);
        }
        channelsList.emplace(type, std::move(pool));
    }
    // Done after the loop, so that the pools exist when the stored settings are applied.
    if (!settingsApplied_) {
        settingsApplied_ = true;
        templates::ApplySettings(world(), templates::SettingsData::LoadOrDefaults());
    }
}

// A class other than these four, even one derived from them, starts at full volume.
float SoundManager::playerVolumeOf(const std::type_info& type) const {
    if (type == typeid(templates::BGMContainer) || type == typeid(templates::JingleContainer)) return musicVolume_;
    if (type == typeid(templates::SEContainer) || type == typeid(templates::VoiceContainer)) return effectsVolume_;
    return 1;
}

// The settings are percentages: 80 becomes 0.8 and 150 is cut to 1. Both values are stored as well
// as applied, because SetVolume does nothing for a class without a pool; playerVolumeOf hands them
// to pools made later.
void SoundManager::ApplyVolumes(const templates::SettingsData& settings) {
    musicVolume_ = std::clamp(static_cast<float>(settings.musicVolume) / 100.0f, 0.0f, 1.0f);
    effectsVolume_ = std::clamp(static_cast<float>(settings.effectsVolume) / 100.0f, 0.0f, 1.0f);
    SetVolume<templates::BGMContainer>(musicVolume_);
    SetVolume<templates::JingleContainer>(musicVolume_);
    SetVolume<templates::SEContainer>(effectsVolume_);
    SetVolume<templates::VoiceContainer>(effectsVolume_);
}

// The channels let go of their clips before any container is unloaded. The pools themselves stay,
// so a later SetupGameSetting finds them again.
void SoundManager::Shutdown() {
    for (auto& [type, pool] : channelsList)
        for (const auto& ref : pool.AudioSources)
            if (engine::AudioChannel* c = ref.Get()) c->SetClip(nullptr);
    std::vector<std::shared_ptr<templates::SoundContainer>> kept;
    for (const auto& container : soundContainers) {
        if (container && container->IsResidential) kept.push_back(container);
        else if (container) unload(*container, false);
    }
    soundContainers = std::move(kept);
}

}  // namespace game

SPLAT_COMPONENT(game::SoundManager)
