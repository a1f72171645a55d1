#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "game/framework/ComponentSingleton.h"
#include "game/framework/IGameRegistry.h"
#include "game/sound/SoundContainer.h"

namespace templates {
class SettingsData;
}

namespace game {

// Plays the game's music and effects by name. Sounds come from the registered sound
// containers; each container class (BGMContainer, JingleContainer, SEContainer, VoiceContainer)
// has its own pool of channels, made on this object when a settings asset first names a
// container of that class. Operations taking a class T look only at containers of exactly T
// (a subclass of T is another class) and at T's pool. Volume and mute are per class, in memory.
// Failures are warnings in the log and a none result.
class SoundManager : public app_system::ComponentSingleton<SoundManager>, public app_system::IGameRegistry {
public:
    using CompleteListener = std::function<void()>;
    using Name = std::optional<std::string_view>;  // none: every sound of the class

    // The pool of one container class.
    class Audiochannel {
    public:
        bool IsMute = false;
        float MasterVolume = 1;
        std::vector<engine::Ref<engine::AudioChannel>> AudioSources;  // in the order they were made
    };

    bool IsCrossFading() const { return crossFadeRoutine.running(); }

    template <class T>
    bool IsExist(std::string_view name, bool isCareClip = false) const {
        return findAudioResource(Class<T>(), name, isCareClip) != nullptr;
    }
    // The channel that plays, or none. With a fade above 0 the sound fades in from silence while
    // the class's other sounds fade out; it then starts at its beginning.
    template <class T>
    engine::AudioChannel* Play(std::string_view name, bool isStopPlaying = false, float fadeDuration = 0,
                               CompleteListener onCompleteListener = {}, float skipTime = 0) {
        return play(Class<T>(), name, isStopPlaying, fadeDuration, std::move(onCompleteListener), skipTime);
    }
    template <class T>
    void Stop(Name name = std::nullopt, float fadeDuration = 0, CompleteListener onCompleteListener = {}) {
        stop(Class<T>(), name, fadeDuration, std::move(onCompleteListener));
    }
    // The channel of the entering sound, or none. One cross-fade runs at a time, whatever the
    // class: a new one cuts every playing sound of its own class and ends the one running.
    template <class T>
    engine::AudioChannel* CrossFade(Name enterName, Name exitName, float duration, CompleteListener onCompleteListener = {},
                                    float skipTime = 0) {
        return crossFadeIn(Class<T>(), enterName, exitName, duration, std::move(onCompleteListener), skipTime);
    }
    template <class T>
    bool IsPlaying(Name name) const {
        const auto channels = findPlayingChannel(Class<T>(), name);
        return channels && !channels->empty();
    }
    template <class T>
    std::vector<std::string> GetPlaying() const {
        return getPlaying(Class<T>());
    }
    template <class T>
    void SetMute(bool isMute, bool isApply = true) {
        setMute(Class<T>(), isMute, isApply);
    }
    template <class T>
    void SetVolume(float volume, bool isApply = true) {
        setVolume(Class<T>(), volume, isApply);
    }
    template <class T>
    bool IsMute() const {
        const Audiochannel* pool = getAudiochannel<T>();
        return !pool || pool->IsMute;
    }
    template <class T>
    const Audiochannel* getAudiochannel() const {
        return getAudiochannel(Class<T>());
    }

    bool IsExist(std::string_view soundContainerName) const;  // ignoring case
    bool Add(std::shared_ptr<templates::SoundContainer> soundContainer);
    void Remove(std::string_view containerName, bool isRemoveAudioResource = false);
    const std::vector<std::shared_ptr<templates::SoundContainer>>& SoundContainers() const { return soundContainers; }

    // The player's volumes: music for the music and jingle classes, effects for the effect and
    // voice classes, applied to their channels at once.
    void ApplyVolumes(const templates::SettingsData& settings);

    // The first hand-over also puts the player's stored settings into effect, so they hold from
    // every start; a pool made by a later one starts at the player's volume of its class.
    void SetupGameSetting(const GameSetting& gameSetting) override;
    void Shutdown() override;

private:
    float playerVolumeOf(const std::type_info& type) const;
    bool settingsApplied_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;  // the player's, 0..1

    using ChannelList = std::vector<engine::AudioChannel*>;
    template <class T>
    static const std::type_info& Class() {
        static_assert(std::is_base_of_v<templates::SoundContainer, T>, "a sound container class");
        return typeid(T);
    }
    const Audiochannel* getAudiochannel(const std::type_info& type) const;
    const templates::AudioResource* findAudioResource(const std::type_info& type, std::string_view name,
                                                      bool isCareClip = false) const;
    std::optional<ChannelList> findPlayingChannel(const std::type_info& type, Name name) const;
    std::vector<const templates::AudioResource*> findPlayingResource(const std::type_info& type, Name name) const;

    engine::AudioChannel* play(const std::type_info& type, std::string_view name, bool isStopPlaying, float fadeDuration,
                               CompleteListener onCompleteListener, float skipTime);
    void stop(const std::type_info& type, Name name, float fadeDuration, CompleteListener onCompleteListener);
    engine::AudioChannel* crossFadeIn(const std::type_info& type, Name enterName, Name exitName, float duration,
                                      CompleteListener onCompleteListener, float skipTime);
    std::vector<std::string> getPlaying(const std::type_info& type) const;
    void setMute(const std::type_info& type, bool isMute, bool isApply);
    void setVolume(const std::type_info& type, float volume, bool isApply);
    void unload(templates::SoundContainer& container, bool isRemoveAudioResource);

    // A channel as a fade found it: the fade leaves it alone once it plays another sound.
    struct FadedChannel {
        engine::Ref<engine::AudioChannel> channel;
        std::uint64_t playCount = 0;
        engine::AudioChannel* Get() const;
    };
    engine::Routine crossFade(FadedChannel enterChannel, std::vector<FadedChannel> exitChannels, float duration,
                              float masterVolume, CompleteListener onCompleteListener, std::uint64_t fadeNumber);

    std::map<std::type_index, Audiochannel> channelsList;
    engine::RoutineHandle crossFadeRoutine;
    std::uint64_t crossFadeNumber = 0;  // which cross-fade crossFadeRoutine is
    std::vector<std::shared_ptr<templates::SoundContainer>> soundContainers;
};

}  // namespace game
