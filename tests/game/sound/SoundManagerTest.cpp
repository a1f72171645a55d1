/*
 * Tests how the sound manager turns containers of named clips into pools of audio channels, one
 * pool for each container class, and how it plays, fades, stops, mutes and unloads them. Settings
 * come first: they fill the container list and make the pools, and a sound needs both, its name in
 * the list and a free channel in its class's pool. Most tests share a fixture with made-up clips
 * and two pools of two channels, and step whole frames of 1/60 s to move fades and clips along.
 * The last tests load the game's own containers as assets.
 */
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/shell/GameSetting.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/BGMName.h"
#include "game/sound/JingleContainer.h"
#include "game/sound/SEContainer.h"
#include "game/sound/VoiceContainer.h"
#include "support/TestWorld.h"

using namespace engine;
using game::SoundManager;
using templates::AudioResource;
using templates::BGMContainer;
using templates::SEContainer;

namespace sound_test {
// Classes of the test's own, to show that a class is compared exactly.
class LoudBGM : public BGMContainer {};
// No container of this class is ever made, so asking for it shows the warning for a class without
// a pool.
class QuietBGM : public BGMContainer {};
}  // namespace sound_test

namespace {

// A mono clip of one constant value, since the tests care about its length and identity and not
// its sound. At 44100 samples a second, 0.1 s gives 4410 samples and 3 s gives 132300.
std::shared_ptr<const AudioClip> Clip(const char* name, double seconds) {
    return AudioClip::FromSamples(name, 1, 44100, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.1f));
}

// Builds a container in memory, with no asset behind it. The channel count matters only when this
// is the first container of its class that the settings bring, as that one sizes the pool.
template <class T>
std::shared_ptr<T> Container(const std::string& name, int channels, std::vector<AudioResource> resources) {
    auto c = std::make_shared<T>();
    c->ContainerName = name;
    c->MaxChannelCount = channels;
    c->Resources = std::move(resources);
    return c;
}

// Members are built from top to bottom, so the order matters: the object and manager live in the
// world, the containers take the clips, and the set-up then passes the containers to the manager.
class SoundManagerTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& managerObject = world.CreateObject("SoundManager");
    SoundManager& manager = managerObject.AddComponent<SoundManager>();
    // The music clips last 3 s, longer than any single fade here, and loop as well. The effects
    // last 0.1 s, which is six frames, so a test can wait for them to end.
    const std::shared_ptr<const AudioClip> clipA = Clip("a", 3), clipB = Clip("b", 3), clipX = Clip("x", 0.1),
                                           clipY = Clip("y", 0.1);
    // "Silent" has no clip on purpose: it can be found by name but fails a search that also asks
    // for a clip.
    std::shared_ptr<BGMContainer> bgm =
        Container<BGMContainer>("Music", 2, {{"A", clipA, true}, {"B", clipB, true}, {"Silent", nullptr, false}});
    std::shared_ptr<SEContainer> se = Container<SEContainer>("Effects", 2, {{"X", clipX, false}, {"Y", clipY, false}});
    game::GameSetting setting;
    LogCapture log;

    // Runs before each test, so each starts with two music channels and two effect channels, all
    // idle and at full volume.
    void SetUp() override {
        setting.ResidentialSoundAssetList = {bgm, se};
        manager.SetupGameSetting(setting);
    }
    // Follows the pool pointer unchecked, so it is only for a class whose pool the settings have
    // made. Other classes get a null pointer, which the tests compare directly.
    const SoundManager::Audiochannel& Bgm() const { return *manager.getAudiochannel<BGMContainer>(); }
    const SoundManager::Audiochannel& Se() const { return *manager.getAudiochannel<SEContainer>(); }
    // Goes through at(), so a wrong index throws instead of reading past the pool.
    static AudioChannel& At(const SoundManager::Audiochannel& pool, int i) { return *pool.AudioSources.at(static_cast<std::size_t>(i)); }
    void Step(int frames = 1) { world.StepFrames(frames); }
};

// Without settings there are no pools. Each call must still return, with null, an empty list or no
// effect, and Play must name the missing class in its warning.
TEST(SoundManagerStartTest, BeforeItsFirstSettingsNothingPlays) {
    World world(testing_support::TestOptions());
    SoundManager& manager = world.CreateObject("SoundManager").AddComponent<SoundManager>();
    LogCapture log;
    EXPECT_EQ(manager.Play<BGMContainer>("BGM_001"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound container type not found. templates.BGMContainer"));
    EXPECT_EQ(manager.Play<sound_test::QuietBGM>("BGM_001"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound container type not found. sound_test.QuietBGM"));
    // A class without a pool reports itself as muted.
    EXPECT_TRUE(manager.IsMute<BGMContainer>());
    EXPECT_FALSE(manager.IsPlaying<BGMContainer>(std::nullopt));
    EXPECT_TRUE(manager.GetPlaying<BGMContainer>().empty());
    manager.SetVolume<BGMContainer>(0.5f);  // nothing to hold it
    manager.Stop<BGMContainer>();
    EXPECT_EQ(manager.getAudiochannel<BGMContainer>(), nullptr);
    // The component registers itself as the instance when it is added; settings are not needed for
    // that.
    EXPECT_EQ(SoundManager::Instance(), &manager);
}

TEST_F(SoundManagerTest, SettingsMakeOnePoolPerClassOnceOnTheManagersObject) {
    EXPECT_EQ(Bgm().AudioSources.size(), 2u);
    EXPECT_EQ(Se().AudioSources.size(), 2u);
    // Both pools put their channels on the one object: 2 for music and 2 for effects.
    EXPECT_EQ(managerObject.GetComponents<AudioChannel>().size(), 4u);
    EXPECT_TRUE(bgm->IsResidential);
    EXPECT_FALSE(manager.IsMute<SEContainer>());
    EXPECT_EQ(Bgm().MasterVolume, 1.0f);
    EXPECT_EQ(manager.getAudiochannel<templates::VoiceContainer>(), nullptr);

    // The next scene's settings: the pools stay as they are, with their volume; only a class
    // that had none gets one, and the first container of each class decides its size.
    manager.SetVolume<BGMContainer>(0.3f);
    // The address is kept to prove that the second set-up reuses the same channel and does not
    // build an equal one.
    AudioChannel* first = &At(Bgm(), 0);
    game::GameSetting next;
    // "More music" asks for 5 channels but its class already has 2, so nothing is added for it.
    // "Voices" is new and brings 1, which takes the total from 4 to 5. The null entry must be
    // passed over.
    next.ResidentialSoundAssetList = {Container<BGMContainer>("More music", 5, {}), bgm,
                                      Container<templates::VoiceContainer>("Voices", 1, {}), nullptr};
    manager.SetupGameSetting(next);
    EXPECT_EQ(&At(Bgm(), 0), first);
    EXPECT_EQ(Bgm().AudioSources.size(), 2u);
    EXPECT_EQ(Bgm().MasterVolume, 0.3f);
    EXPECT_EQ(manager.getAudiochannel<templates::VoiceContainer>()->AudioSources.size(), 1u);
    EXPECT_EQ(managerObject.GetComponents<AudioChannel>().size(), 5u);
    // The list is the new settings' list: the effects are gone with it, their pool is not.
    EXPECT_FALSE(manager.IsExist("Effects"));
    // The effects still have their pool, so the failure is the missing resource and not the
    // missing class.
    EXPECT_EQ(manager.Play<SEContainer>("X"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound resource not found. X"));
}

TEST_F(SoundManagerTest, PlayTakesTheFirstIdleChannelOfItsClass) {
    AudioChannel* x = manager.Play<SEContainer>("X");
    ASSERT_EQ(x, &At(Se(), 0));
    EXPECT_TRUE(x->isPlaying());
    EXPECT_EQ(x->clip(), clipX);
    EXPECT_FALSE(x->loop());
    // The third argument is the fade, here none, and the last is the start time, which counts only
    // without a fade. The loop flag comes from the resource.
    AudioChannel* a = manager.Play<BGMContainer>("A", false, 0, {}, 1.5f);
    ASSERT_EQ(a, &At(Bgm(), 0));
    EXPECT_TRUE(a->loop());
    EXPECT_FLOAT_EQ(a->time(), 1.5f);
    EXPECT_EQ(manager.Play<SEContainer>("X"), &At(Se(), 1));  // the same sound twice: two channels
    EXPECT_TRUE(manager.IsPlaying<SEContainer>("X"));
    EXPECT_FALSE(manager.IsPlaying<SEContainer>("Y"));
    EXPECT_FALSE(manager.IsPlaying<SEContainer>("Nope"));
    // A sound that does not loop leaves its channel free when it ends.
    Step(6);
    // X lasts 0.1 s and six frames of 1/60 s have passed, so both copies have ended.
    EXPECT_FALSE(manager.IsPlaying<SEContainer>(std::nullopt));
    // The search begins at the first channel each time, not after the one used last.
    EXPECT_EQ(manager.Play<SEContainer>("Y"), &At(Se(), 0));
}

TEST_F(SoundManagerTest, AnUnknownNameIsLoggedAndStopsNothing) {
    manager.Play<SEContainer>("X");
    // The name is looked up before anything is stopped, so asking to stop the class first does not
    // cost X its channel when the name is wrong.
    EXPECT_EQ(manager.Play<SEContainer>("x", true), nullptr);  // names are exact
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound resource not found. x"));
    EXPECT_TRUE(manager.IsPlaying<SEContainer>("X"));
    EXPECT_EQ(manager.Play<SEContainer>("A"), nullptr);  // music is not an effect
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound resource not found. A"));
}

TEST_F(SoundManagerTest, WithEveryChannelBusyPlayFailsUnlessItStopsTheClassFirst) {
    manager.Play<SEContainer>("X");
    manager.Play<SEContainer>("Y");
    EXPECT_EQ(manager.Play<SEContainer>("X"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound channel no empty. X"));
    // The stop frees both channels before one is chosen, so Y lands on channel 0, where X was.
    AudioChannel* c = manager.Play<SEContainer>("Y", true);
    EXPECT_EQ(c, &At(Se(), 0));
    EXPECT_EQ(manager.GetPlaying<SEContainer>(), std::vector<std::string>{"Y"});
    // Stopping a channel also drops its clip, so a stopped channel holds on to nothing.
    EXPECT_EQ(At(Se(), 1).clip(), nullptr);
}

// Play with a fade of 2 s: the new sound starts from its beginning, near silent, and rises by
// the frame's share of 2 s every frame while the one playing falls; 2 s of game time after the
// call (the call's own step and 119 frames) the old one is stopped, at the class's volume
// again, and the listener runs once.
TEST_F(SoundManagerTest, PlayWithAFadeCrossFadesFrameByFrame) {
    // A class volume other than 1 shows that the fade rises to, and falls from, the class's volume
    // and not full volume.
    manager.SetVolume<BGMContainer>(0.8f);
    AudioChannel& a = *manager.Play<BGMContainer>("A");
    Step();
    int called = 0;
    AudioChannel* b = manager.Play<BGMContainer>("B", true, 2.0f, [&] { ++called; }, 1.0f);
    ASSERT_EQ(b, &At(Bgm(), 1));
    EXPECT_TRUE(a.isPlaying());  // isStopPlaying has no say on this path
    EXPECT_EQ(b->time(), 0);     // nor has the start time
    EXPECT_TRUE(manager.IsCrossFading());
    // The frame time is read from the world, so that the expected values follow the step the fade
    // really uses.
    const double dt = world.time().deltaTime();
    // At k = 1, before any further frame, B stands at 0.8 / 120, about 0.007. At k = 60 both are
    // at 0.4, and at k = 119 B is near 0.793. The two volumes add up to 0.8 throughout, and the
    // last step of the loop completes the fade.
    for (int k = 1; k <= 119; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NEAR(b->volume(), 0.8 * k * dt / 2, 1e-4);
        ASSERT_NEAR(a.volume(), 0.8 - 0.8 * k * dt / 2, 1e-4);
        ASSERT_TRUE(a.isPlaying());
        ASSERT_EQ(called, 0);
        Step();
    }
    EXPECT_FLOAT_EQ(b->volume(), 0.8f);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(a.clip(), nullptr);
    EXPECT_FLOAT_EQ(a.volume(), 0.8f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(manager.IsCrossFading());
    // More frames after the end must not run the listener again.
    Step(10);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(manager.GetPlaying<BGMContainer>(), std::vector<std::string>{"B"});
}

TEST_F(SoundManagerTest, StopWithAFadeFadesOutAndOnlyAFadeCallsTheListener) {
    int called = 0;
    const auto listener = [&] { ++called; };
    // Not playing: the listener at once.
    manager.Stop<BGMContainer>("A", 1.0f, listener);
    // A fade that has nothing to fade still reports its end, so a caller waiting for the listener
    // is not left hanging.
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(manager.IsCrossFading());
    // Without a fade: never.
    AudioChannel& a = *manager.Play<BGMContainer>("A");
    // Moved away from the class's volume by hand, so that the reset done by the stop can be seen.
    a.SetVolume(0.4f);
    manager.Stop<BGMContainer>("A", 0, listener);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(a.clip(), nullptr);
    EXPECT_EQ(a.volume(), 1.0f);  // the class's volume again
    EXPECT_EQ(called, 1);
    // With a fade: A falls and stops; B, not named, plays on untouched.
    manager.Play<BGMContainer>("A");
    AudioChannel& b = *manager.Play<BGMContainer>("B");
    manager.Stop<BGMContainer>("A", 0.5f, listener);
    Step(15);
    // 15 of the fade's 30 frames have passed, so A is about halfway down from 1.
    EXPECT_NEAR(a.volume(), 0.5, 0.02);
    EXPECT_EQ(b.volume(), 1.0f);
    Step(15);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    // The count was 1 before this fade, so the listener ran exactly once for it.
    EXPECT_EQ(called, 2);
}

TEST_F(SoundManagerTest, ASecondCrossFadeCutsItsClassAndTheFirstListenerNeverRuns) {
    int first = 0, second = 0;
    AudioChannel& a = *manager.Play<BGMContainer>("A");
    AudioChannel& b = *manager.CrossFade<BGMContainer>("B", std::nullopt, 1.0f, [&] { ++first; });
    // The call's own step and these 29 make 30 of 60 frames, so both volumes are near one half.
    Step(29);
    const float aReached = a.volume(), bReached = b.volume();
    EXPECT_NEAR(aReached, 0.5, 0.02);
    // A second fade, of the effects: every effect that plays is cut at once, and the music
    // keeps the volumes it had reached (it is nobody's fade now).
    manager.Play<SEContainer>("X");
    // X is cut before a channel is chosen, which is why Y gets channel 0 and not the idle channel
    // 1.
    AudioChannel* y = manager.CrossFade<SEContainer>("Y", std::nullopt, 0.5f, [&] { ++second; });
    EXPECT_EQ(manager.GetPlaying<SEContainer>(), std::vector<std::string>{"Y"});
    ASSERT_EQ(y, &At(Se(), 0));  // the channel X was cut from
    // Long enough for the second fade's 0.5 s and also for what was left of the first, so a first
    // fade still running would have called its listener by now.
    Step(60);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Compared exactly and not nearly: an abandoned fade may not move the volumes by even one more
    // step.
    EXPECT_EQ(a.volume(), aReached);
    EXPECT_EQ(b.volume(), bReached);
    EXPECT_TRUE(a.isPlaying());
}

TEST_F(SoundManagerTest, ASecondCrossFadeOfTheSameClassCutsBothSoundsOfTheFirst) {
    int first = 0;
    manager.Play<BGMContainer>("A");
    manager.CrossFade<BGMContainer>("B", std::nullopt, 1.0f, [&] { ++first; });
    Step(10);
    // Both music channels are busy here, so this call can succeed only because it cuts A and B
    // first. A then starts afresh on channel 0.
    AudioChannel* again = manager.CrossFade<BGMContainer>("A", std::nullopt, 1.0f);
    ASSERT_EQ(again, &At(Bgm(), 0));
    EXPECT_EQ(manager.GetPlaying<BGMContainer>(), std::vector<std::string>{"A"});
    // Only the call's own step has run, which puts A at about 1/60, or 0.017.
    EXPECT_LT(again->volume(), 0.05f);  // rising from silence, alone
    // Ten frames more than the fade needs, and enough for the first fade to have ended too, had it
    // gone on.
    Step(70);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(again->volume(), 1.0f);
}

TEST_F(SoundManagerTest, AListenerMayStartTheNextFadeAndAFadeOverInItsFirstStepIsNotRunning) {
    int ends = 0;
    manager.Play<BGMContainer>("A");
    // 0.2 s is 12 frames, with the call's own step counted as the first.
    manager.CrossFade<BGMContainer>("B", std::nullopt, 0.2f, [&] {
        ++ends;
        // Starts a fade from inside the end of another. The manager must have finished with the
        // old fade before it calls the listener; if it cleared its state afterwards, it would wipe
        // out this new one.
        manager.CrossFade<BGMContainer>("A", std::nullopt, 0.2f, [&] { ++ends; });
    });
    Step(12);  // 0.2 s: the first ends, the second begins
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(manager.IsCrossFading());
    Step(12);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(manager.IsCrossFading());
    EXPECT_EQ(manager.GetPlaying<BGMContainer>(), std::vector<std::string>{"A"});

    // Shorter than a frame: over at once, listener and all, and nothing left running.
    manager.CrossFade<BGMContainer>("B", std::nullopt, 0.001f, [&] { ++ends; });
    // 0.001 s is less than one frame, so the step made inside the call already finishes the fade
    // and the listener has run before the call returns.
    EXPECT_EQ(ends, 3);
    EXPECT_FALSE(manager.IsCrossFading());
    EXPECT_EQ(manager.GetPlaying<BGMContainer>(), std::vector<std::string>{"B"});
}

TEST_F(SoundManagerTest, AFadeLeavesAChannelAloneOnceItPlaysAnotherSound) {
    AudioChannel& x = *manager.Play<SEContainer>("X");  // 0.1 s
    // The fade takes 30 frames but X has only six to play, so the sound ends long before its fade
    // does.
    manager.Stop<SEContainer>("X", 0.5f);
    Step(7);  // X has ended; its channel is free and is given Y
    EXPECT_FALSE(x.isPlaying());
    AudioChannel* y = manager.Play<SEContainer>("Y");
    ASSERT_EQ(y, &x);
    // Y would end by itself after six frames. Looping keeps it going, so that if it stops below,
    // only the old fade can have stopped it.
    y->SetLoop(true);
    // Play without a fade does not set the volume again, so Y starts at the lowered level.
    const float startedAt = y->volume();  // as the fade had left the channel
    EXPECT_LT(startedAt, 1.0f);
    Step(30);  // the fade of X ends meanwhile
    EXPECT_TRUE(y->isPlaying());
    EXPECT_EQ(y->clip(), clipY);
    // The fade's end neither stops Y nor puts the channel back to the class's volume.
    EXPECT_EQ(y->volume(), startedAt);
}

TEST_F(SoundManagerTest, VolumeIsClampedAndAppliedOnlyWhenAsked) {
    struct Case {
        float set;
        float stored;
    };
    // Volumes are held to the range 0 to 1: 1.5 is stored as 1 and -0.2 as 0. The last case leaves
    // the class at 0.25, which the steps after the loop build on.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}}) {
        SCOPED_TRACE(c.set);
        manager.SetVolume<BGMContainer>(c.set);
        EXPECT_EQ(Bgm().MasterVolume, c.stored);
        EXPECT_EQ(At(Bgm(), 0).volume(), c.stored);
        EXPECT_EQ(At(Bgm(), 1).volume(), c.stored);
        EXPECT_EQ(At(Se(), 0).volume(), 1.0f);
    }
    AudioChannel& a = *manager.Play<BGMContainer>("A");
    // Stores 0.75 for the class but leaves the channels as they are, so A goes on at 0.25 until
    // the stop below gives its channel the stored value.
    manager.SetVolume<BGMContainer>(0.75f, false);
    EXPECT_EQ(a.volume(), 0.25f);
    manager.Stop<BGMContainer>();
    EXPECT_EQ(a.volume(), 0.75f);
}

TEST_F(SoundManagerTest, MuteIsPerClassAndAppliedOnlyWhenAsked) {
    manager.SetMute<BGMContainer>(true);
    EXPECT_TRUE(manager.IsMute<BGMContainer>());
    EXPECT_FALSE(manager.IsMute<SEContainer>());
    EXPECT_TRUE(At(Bgm(), 0).mute());
    EXPECT_TRUE(At(Bgm(), 1).mute());
    EXPECT_FALSE(At(Se(), 0).mute());
    // Records the mute for the class without touching its channels, so the class and its channels
    // disagree from here on.
    manager.SetMute<SEContainer>(true, false);
    EXPECT_TRUE(manager.IsMute<SEContainer>());
    EXPECT_FALSE(At(Se(), 0).mute());
}

TEST_F(SoundManagerTest, ContainersOfOneClassAreSearchedInTheOrderTheyCame) {
    const auto otherA = Clip("other a", 1);
    game::GameSetting two;
    // "A" is in both containers and the first one listed wins, while "C" is found by going on to
    // the second. Encore's wish for 7 channels is ignored, since its class has a pool already.
    two.ResidentialSoundAssetList = {bgm, Container<BGMContainer>("Encore", 7, {{"A", otherA, false}, {"C", otherA, false}})};
    manager.SetupGameSetting(two);
    EXPECT_EQ(manager.Play<BGMContainer>("A")->clip(), clipA);
    EXPECT_EQ(manager.Play<BGMContainer>("C")->clip(), otherA);
    EXPECT_EQ(Bgm().AudioSources.size(), 2u);
}

TEST_F(SoundManagerTest, ContainerNamesIgnoreCaseSoundNamesDoNot) {
    EXPECT_TRUE(manager.IsExist("music"));
    EXPECT_TRUE(manager.IsExist("EFFECTS"));
    EXPECT_FALSE(manager.IsExist("Musik"));
    EXPECT_TRUE(manager.IsExist<BGMContainer>("A"));
    EXPECT_FALSE(manager.IsExist<BGMContainer>("a"));
    EXPECT_FALSE(manager.IsExist<SEContainer>("A"));
    EXPECT_TRUE(manager.IsExist<BGMContainer>("Silent"));
    // The second argument asks for a resource that also has a clip.
    EXPECT_FALSE(manager.IsExist<BGMContainer>("Silent", true));  // it has no clip
}

TEST_F(SoundManagerTest, ASubclassOfAContainerClassIsAClassOfItsOwn) {
    game::GameSetting withLoud;
    // LoudBGM derives from BGMContainer, yet it gets a pool of its own with one channel, and
    // neither class finds the other's sounds.
    withLoud.ResidentialSoundAssetList = {bgm, Container<sound_test::LoudBGM>("Loud", 1, {{"L", clipA, true}})};
    manager.SetupGameSetting(withLoud);
    EXPECT_EQ(manager.Play<BGMContainer>("L"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound resource not found. L"));
    AudioChannel* l = manager.Play<sound_test::LoudBGM>("L");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l, manager.getAudiochannel<sound_test::LoudBGM>()->AudioSources[0].Get());
    // L is playing, but it does not count as music of the base class.
    EXPECT_FALSE(manager.IsPlaying<BGMContainer>(std::nullopt));
    EXPECT_EQ(manager.Play<sound_test::LoudBGM>("A"), nullptr);
}

TEST_F(SoundManagerTest, ResourcesThatShareAClipAreAllPlayingWhileItPlays) {
    // Both names now point to one clip. A channel is matched to resources by its clip, so the two
    // names cannot be told apart while it plays, and both are listed in the container's order.
    bgm->Resources.push_back({"A again", clipA, true});
    manager.Play<BGMContainer>("A again");
    EXPECT_EQ(manager.GetPlaying<BGMContainer>(), (std::vector<std::string>{"A", "A again"}));
    EXPECT_TRUE(manager.IsPlaying<BGMContainer>("A"));
}

TEST_F(SoundManagerTest, AddResourceKeepsOneResourcePerName) {
    // The name is taken, so this one is dropped and the first A keeps its clip. Only D is added,
    // which makes 3 + 1 = 4 resources.
    bgm->AddResource({"A", clipB, false});
    bgm->AddResource({"D", clipB, false});
    ASSERT_EQ(bgm->Resources.size(), 4u);
    EXPECT_EQ(bgm->Resources[0].Clip, clipA);
    EXPECT_EQ(bgm->Resources[3].Name, "D");
}

TEST_F(SoundManagerTest, AddedContainersAreFoundButMakeNoPool) {
    auto jingles = Container<templates::JingleContainer>("Jingles", 3, {{"J", clipX, false}});
    EXPECT_TRUE(manager.Add(jingles));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Jingles (templates.JingleContainer)"));
    // Names are compared without regard to case, so this counts as a duplicate of "Jingles" and is
    // refused, even though its class is different.
    EXPECT_FALSE(manager.Add(Container<SEContainer>("JINGLES", 1, {})));
    EXPECT_FALSE(manager.Add(nullptr));
    EXPECT_TRUE(manager.IsExist<templates::JingleContainer>("J"));
    // The resource can be found, but only settings make pools, so the class has no channel to play
    // it on.
    EXPECT_EQ(manager.Play<templates::JingleContainer>("J"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound container type not found. templates.JingleContainer"));
    manager.Remove("jingles");
    EXPECT_FALSE(manager.IsExist("Jingles"));
    manager.Remove("jingles");  // nothing left to remove
    EXPECT_EQ(manager.SoundContainers().size(), 2u);
}

TEST_F(SoundManagerTest, SettingsResetTheListAndShutdownKeepsOnlyResidentContainers) {
    manager.Add(Container<SEContainer>("Extra", 1, {{"Z", clipX, false}}));
    // Set-up replaces the list and does not add to it, so a container added by hand is lost at the
    // next settings.
    manager.SetupGameSetting(setting);
    EXPECT_FALSE(manager.IsExist("Extra"));

    manager.Add(Container<SEContainer>("Extra", 1, {{"Z", clipX, false}}));
    AudioChannel& a = *manager.Play<BGMContainer>("A");
    // Stops what plays and removes containers that did not come from settings. Set-up marks its
    // own containers as resident, so Music and Effects stay, while Extra, added by hand, goes.
    manager.Shutdown();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(a.clip(), nullptr);
    EXPECT_FALSE(manager.IsExist("Extra"));
    EXPECT_TRUE(manager.IsExist("Music"));
    EXPECT_TRUE(manager.IsExist("Effects"));
    EXPECT_EQ(managerObject.GetComponents<AudioChannel>().size(), 4u);
    // The pools outlive the shutdown, so playing again needs no new set-up.
    EXPECT_NE(manager.Play<BGMContainer>("A"), nullptr);
}

// ---- containers and settings as assets ---------------------------------------------------------

TEST(SoundManagerAssetTest, RemovingAContainerUnloadsItOrItsClips) {
    World world(testing_support::TestOptions());
    // No settings are given here: adding and removing containers works without any pools.
    SoundManager& manager = world.CreateObject("SoundManager").AddComponent<SoundManager>();
    Resources& resources = world.resources();
    // This pointer keeps the container alive after it is unloaded, so its clips can still be
    // looked at below.
    auto effects = resources.Load<templates::SoundContainer>("sound/SEContainer");
    ASSERT_TRUE(manager.Add(effects));
    manager.Remove("se");
    EXPECT_FALSE(resources.IsLoaded("sound/SEContainer"));
    EXPECT_TRUE(resources.IsLoaded("sound/SE_001"));  // its clips are left alone
    EXPECT_TRUE(effects->Resources[0].Clip);

    // Loaded afresh, as the removal above took the container out of the loaded resources.
    effects = resources.Load<templates::SoundContainer>("sound/SEContainer");
    ASSERT_TRUE(manager.Add(effects));
    // With true the clips are unloaded in place of the container, and the container's own
    // references to them are emptied too.
    manager.Remove("SE", true);
    EXPECT_FALSE(manager.IsExist("SE"));
    EXPECT_TRUE(resources.IsLoaded("sound/SEContainer"));  // the container stays, without its clips
    EXPECT_FALSE(resources.IsLoaded("sound/SE_001"));
    for (const auto& r : effects->Resources) EXPECT_FALSE(r.Clip) << r.Name;

    // Shut down, a container that is not resident goes the same way.
    manager.Add(resources.Load<templates::SoundContainer>("sound/BGMContainer"));
    // This container was added by hand and never marked resident, so the shutdown removes and
    // unloads it.
    manager.Shutdown();
    EXPECT_FALSE(manager.IsExist("BGM"));
    EXPECT_FALSE(resources.IsLoaded("sound/BGMContainer"));
}


TEST(SoundAssetsTest, TheGamesContainersLoadWithTheirClassesAndClips) {
    World world(testing_support::TestOptions());
    const auto music = world.resources().Load<templates::SoundContainer>("sound/BGMContainer");
    const auto effects = world.resources().Load<templates::SoundContainer>("sound/SEContainer");
    // The load asks only for the base class. Taking typeid of a reference gives the object's real
    // class, which must be exact because pools are kept by exact class.
    const templates::SoundContainer &musicContainer = *music, &effectsContainer = *effects;
    EXPECT_EQ(typeid(musicContainer), typeid(BGMContainer));
    EXPECT_EQ(typeid(effectsContainer), typeid(SEContainer));
    EXPECT_EQ(music->ToString(), "BGMContainer (templates.BGMContainer)");
    ASSERT_GE(music->Resources.size(), 1u);
    EXPECT_EQ(music->Resources[0].Name, templates::BGMName::BGM_001);
    EXPECT_TRUE(music->Resources[0].IsLoop);
    EXPECT_EQ(music->Resources[0].Clip->assetPath, "sound/BGM_001");
    // An effect that looped would never free its channel by itself, so none of them may loop.
    for (const auto& r : effects->Resources) {
        SCOPED_TRACE(r.Name);
        ASSERT_TRUE(r.Clip);
        EXPECT_FALSE(r.IsLoop);
    }
    EXPECT_GT(music->MaxChannelCount, 0);
    // More than one channel, so that a second effect can sound while the first still plays.
    EXPECT_GT(effects->MaxChannelCount, 1);
}

}  // namespace
