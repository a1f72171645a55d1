/*
 * Plays through the title and game scenes: the music the title starts, and the buttons that lead
 * from one scene to the other. The music tests build a sound manager by hand and feed it two
 * tracks made in code. The button tests load the real scene files and tap through scripted input,
 * frame by frame. Between them they also check that the registry and its sound manager outlive a
 * scene change, and that the title and the start button work without a sound manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/UIRect.h"
#include "game/overlays/Fade.h"
#include "game/shell/GameButton.h"
#include "game/shell/ShellFixture.h"
#include "game/shell/StartButton.h"
#include "game/shell/TitleScene.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/SEContainer.h"
#include "game/sound/SoundManager.h"

namespace scenes_test {

using game::GameRegistry;
using game::SoundManager;
using templates::BGMContainer;
using templates::SEContainer;
using Strings = std::vector<std::string>;

// Music made in code: two looping tracks four seconds long.
std::shared_ptr<BGMContainer> Music() {
    auto music = std::make_shared<BGMContainer>();
    music->ContainerName = "BGM";
    music->MaxChannelCount = 2;
    // 32000 samples at 8000 a second last four seconds, far longer than the few frames a test
    // steps, so a track cannot end by itself and be taken for one that was stopped.
    for (const char* name : {"BGM_001", "BGM_002"})
        music->Resources.push_back({name, engine::AudioClip::FromSamples(name, 1, 8000, std::vector<float>(32000, 0.1f)), true});
    return music;
}

// ---- the title's music -------------------------------------------------------------------------

struct TitleCase {
    const char* what;
    // Empty means that no music plays when the title arrives.
    std::optional<const char*> playingBefore;
};

class TitleSceneTest : public shell_testing::ShellFixture, public ::testing::WithParamInterface<TitleCase> {
protected:
    std::shared_ptr<game::GameSetting> setting = Setting();
    SoundManager* sound = nullptr;

    // The settings are handed over here by hand, so the sound manager knows both tracks before a
    // title scene exists and a test can already play one.
    void SetUp() override {
        ShellFixture::SetUp();
        setting->ResidentialSoundAssetList = {Music()};
        GameRegistry& registry = MakeRegistry();
        sound = &world.CreateObject("SoundManager", &registry.sceneObject()).AddComponent<SoundManager>();
        registry.SetupGameSetting(setting.get());
    }
};

// Runs with silence, with the other track and with the title's own track playing beforehand. The
// outcome must be the same: one channel with BGM_001 at full volume.
TEST_P(TitleSceneTest, WhatPlaysStopsAtOnceBeforeTheTitleMusicStarts) {
    if (GetParam().playingBefore) {
        ASSERT_NE(sound->Play<BGMContainer>(*GetParam().playingBefore), nullptr);
        world.StepFrame(world.project().headlessFrameTime);
    }
    const Strings before = GetParam().playingBefore ? Strings{*GetParam().playingBefore} : Strings{};
    ASSERT_EQ(sound->GetPlaying<BGMContainer>(), before);

    MakeSceneObject<game::TitleScene>("TitleScene", setting);
    EXPECT_EQ(sound->GetPlaying<BGMContainer>(), before) << "nothing changes before the title's first frame";

    world.StepFrame(world.project().headlessFrameTime);
    // A fade-out would still be playing the old track in this frame.
    EXPECT_EQ(sound->GetPlaying<BGMContainer>(), Strings{"BGM_001"});
    int playing = 0;
    // Goes through the channels themselves, since a list of names could hide a second channel
    // still fading out. Idle channels are checked for fading too, then skipped.
    for (const auto& channel : sound->getAudiochannel<BGMContainer>()->AudioSources) {
        EXPECT_FALSE(channel->isFading());
        if (!channel->isPlaying()) continue;
        ++playing;
        EXPECT_EQ(channel->clip()->name, "BGM_001");
        EXPECT_FLOAT_EQ(channel->volume(), 1);
    }
    EXPECT_EQ(playing, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleSceneTest,
                         ::testing::Values(TitleCase{"NothingPlays", std::nullopt}, TitleCase{"AnotherTrackPlays", "BGM_002"},
                                           TitleCase{"TheTitleTrackPlaysAlready", "BGM_001"}),
                         [](const ::testing::TestParamInfo<TitleCase>& param) { return std::string(param.param.what); });

class TitleWithoutSoundTest : public shell_testing::ShellFixture {};

// Without a sound manager the title gives a warning, not an error, and goes on through its frames.
TEST_F(TitleWithoutSoundTest, ATitleWithNoSoundManagerSaysSoAndRunsOn) {
    const engine::LogCapture log;
    MakeSceneObject<game::TitleScene>("TitleScene", Setting());
    world.StepFrames(2);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, "no SoundManager"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// ---- the title's and the game's buttons, through the scene files ------------------------------

class SceneButtonsTest : public shell_testing::ShellFixture {
protected:
    // Not owned: the input state holds the source after SetUp, so this pointer is good for as long
    // as that source is in place.
    engine::ScriptedInput* input = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        auto source = std::make_unique<engine::ScriptedInput>();
        // Taken before the move, which leaves `source` empty.
        input = source.get();
        engine::InputState::Of(world).SetSource(std::move(source));
    }
    // Presses and releases the finger on the middle of a UI object; the click is the release's
    // frame, the next one stepped.
    void QueueTap(const char* path) {
        // A failed assertion leaves just this helper, not the calling test. The target is looked
        // up by path at the time of the tap, because a scene load replaces the buttons.
        engine::SceneObject* target = world.Find(path);
        ASSERT_NE(target, nullptr) << path;
        const engine::Vec2 at = target->GetComponent<engine::UIRect>()->ScreenRect().center();
        input->Add(engine::InputEvent::MouseDown(0, at));
        // The 1 puts the release a frame after the press. This function steps the press only, so
        // the caller has to step once more for the click.
        input->Add(engine::InputEvent::MouseUp(0, at), 1);
        world.StepFrame(world.project().headlessFrameTime);  // the press
    }
    void Frame() { world.StepFrame(world.project().headlessFrameTime); }
};

TEST_F(SceneButtonsTest, TheStartButtonLoadsGameWithItsSoundAndTheClearButtonGoesBackToTheTitle) {
    world.LoadScene("Title");
    Frame();
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    // The Refs show whether the manager and the registry lived through the scene loads; a raw
    // pointer could not tell.
    const engine::Ref<SoundManager> soundRef(sound);
    const engine::Ref<GameRegistry> registry(GameRegistry::Instance());
    EXPECT_EQ(sound->GetPlaying<BGMContainer>(), Strings{"BGM_001"});

    QueueTap("Start");
    EXPECT_EQ(world.sceneName(), "Title") << "the press alone does nothing";
    EXPECT_FALSE(sound->IsPlaying<SEContainer>("SE_001"));
    Frame();  // the release clicks; the picture fades out, and the load follows under the cover
    // The fade takes several frames. Waiting ends as soon as the scene changes and after 60 frames
    // at the latest, when the check below fails.
    for (int i = 0; i < 60 && world.sceneName() == "Title"; ++i) Frame();
    EXPECT_EQ(world.sceneName(), "Game");
    EXPECT_TRUE(soundRef) << "the registry's managers stay";
    EXPECT_TRUE(sound->IsPlaying<SEContainer>("SE_001"));
    EXPECT_EQ(sound->GetPlaying<BGMContainer>(), Strings{"BGM_001"}) << "the music plays on";

    // The fade covers the new scene for a while and would swallow the tap, so wait until it is
    // gone.
    for (int i = 0; i < 60 && game::Fade::Exist(); ++i) Frame();  // the cover takes no touches
    QueueTap("Clear");
    // This frame holds the release. The title is back at its end, with no fade to wait for as
    // there was after Start.
    Frame();
    EXPECT_EQ(world.sceneName(), "Title");
    Frame();
    EXPECT_EQ(GameRegistry::Instance(), registry.Get()) << "the title's own registry stood down";
    // The title file brings its own registry and managers again. One of each must be left, and it
    // must be the old one, or the music would be cut off.
    EXPECT_EQ(world.FindObjectsOfType<GameRegistry>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(SoundManager::Instance(), soundRef.Get());
    EXPECT_EQ(sound->GetPlaying<BGMContainer>(), Strings{"BGM_001"});
}

TEST_F(SceneButtonsTest, WithoutASoundManagerTheStartButtonOnlyLoadsGame) {
    world.LoadScene("Game");  // no registry, no sound manager
    auto& button = world.CreateObject("Start").AddComponent<game::StartButton>();
    const engine::LogCapture log;
    // Called directly and outside a frame, so the load is complete on return and `button` no
    // longer exists.
    button.OnStartButtonClicked();
    EXPECT_EQ(world.sceneName(), "Game");
    // The scene was called "Game" before the click too, so its name proves nothing; the missing
    // hand-made object does.
    EXPECT_EQ(world.Find("Start"), nullptr) << "the scene was loaded again";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

}  // namespace scenes_test
