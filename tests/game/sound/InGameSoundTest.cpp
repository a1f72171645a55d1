// The match's sound on a small fixture: a sound manager with two effect channels and an
// InGameSound, with play events written from inside and outside the world's frames.
#include "game/sound/InGameSound.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/core/Log.h"
#include "game/characters/CharacterView.h"
#include "game/shell/GameSetting.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/SEContainer.h"
#include "game/sound/SoundManager.h"
#include "support/TestWorld.h"

namespace in_game_sound_test {

using engine::AudioClip;
using templates::BGMContainer;
using templates::SEContainer;

// Writes play events from inside a frame, as the match's bodies do.
class EventWriter : public engine::Component {
public:
    std::vector<const char*> next;  // the kinds to write in the coming frame
    static void DeclareFields(engine::FieldList<engine::Component>& f) { Component::DeclareFields(f); }
    void Update() override {
        for (const char* kind : next) engine::Log::Event(kind, "'Body'");
        next.clear();
    }
};

std::shared_ptr<const AudioClip> Tone(const char* name, double seconds) {
    return AudioClip::FromSamples(name, 1, 44100, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.1f));
}

class InGameSoundTest : public ::testing::Test {
protected:
    engine::World world{testing_support::TestOptions()};
    game::SoundManager& manager = world.CreateObject("SoundManager").AddComponent<game::SoundManager>();
    EventWriter& writer = world.CreateObject("Writer").AddComponent<EventWriter>();
    engine::LogCapture log;  // puts the log's filter back when it goes

    void SetUp() override {
        engine::Log::SetFilter(engine::LogLevel::Info);
        auto music = std::make_shared<BGMContainer>();
        music->MaxChannelCount = 2;
        music->Resources = {{"BGM_002", Tone("m", 10), true}};
        auto effects = std::make_shared<SEContainer>();
        effects->MaxChannelCount = 2;
        effects->Resources = {{"SE_THROW", Tone("t", 0.3), false}, {"SE_HIT", Tone("h", 0.3), false},
                              {"SE_KNOCKOUT", Tone("k", 0.3), false}, {"SE_GOAL", Tone("g", 0.3), false},
                              {"SE_001", Tone("b", 0.3), false}};
        game::GameSetting setting;
        setting.ResidentialSoundAssetList = {music, effects};
        manager.SetupGameSetting(setting);
    }
    game::InGameSound& Sound(const std::function<void(game::InGameSound&)>& configure = {}) {
        engine::SceneObject& o = world.CreateObject("InGameSound");
        o.SetActive(false);
        auto& sound = o.AddComponent<game::InGameSound>();
        if (configure) configure(sound);
        o.SetActive(true);
        return sound;
    }
    void Frame(std::vector<const char*> events = {}) {
        writer.next = std::move(events);
        world.StepFrame(world.project().headlessFrameTime);
    }
    // The effects playing, by clip name, in channel order.
    std::vector<std::string> Effects() const {
        std::vector<std::string> names;
        for (const auto& c : manager.getAudiochannel<SEContainer>()->AudioSources)
            if (c->isPlaying()) names.push_back(c->clip()->name);
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(InGameSoundTest, EachEventOfAFramePlaysItsEffectOnceAndABusyPoolDropsTheRest) {
    Sound();
    Frame();  // it starts, with the music
    EXPECT_TRUE(manager.IsPlaying<BGMContainer>("BGM_002"));
    EXPECT_TRUE(Effects().empty());

    struct Step {
        std::vector<const char*> events;
        Names playing;
    };
    const char* thrown = game::CharacterView::kEventBallThrown;
    const char* hit = game::CharacterView::kEventHit;
    const char* out = game::CharacterView::kEventKnockOut;
    const Step steps[] = {
        {{thrown, thrown}, {"t"}},          // two balls at once: one whoosh
        {{thrown}, {"t", "t"}},             // the next frame's is a sound of its own
        {{hit, out}, {"t", "t"}},           // both channels are busy: left out, no warning
    };
    for (const Step& s : steps) {
        Frame(s.events);
        EXPECT_EQ(Effects(), s.playing);
    }
    for (int i = 0; i < 20; ++i) Frame();  // the clips run out
    Frame({hit, out, "something else"});
    EXPECT_EQ(Effects(), (Names{"h", "k"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    // Written outside any frame of this world (another world's, say): not this match's.
    for (int i = 0; i < 20; ++i) Frame();
    engine::Log::Event(thrown, "'Body'");
    EXPECT_TRUE(Effects().empty());
}

TEST_F(InGameSoundTest, ANameNoContainerHoldsIsNamedOnceAndNeverPlayed) {
    Sound([](game::InGameSound& s) { s.hitSoundName = "SE_SPLOSH"; });
    Frame();
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, "no effect container holds a clip named 'SE_SPLOSH'"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    log.Clear();
    Frame({game::CharacterView::kEventHit, game::CharacterView::kEventBallThrown});
    EXPECT_EQ(Effects(), Names{"t"});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(InGameSoundTest, WithoutASoundManagerTheMatchIsSilentAndSaysSo) {
    world.Destroy(manager.sceneObject());
    Frame();
    Sound();
    Frame({game::CharacterView::kEventBallThrown});
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Info, "no SoundManager; the match plays without sound"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace in_game_sound_test
