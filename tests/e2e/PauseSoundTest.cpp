// What a player hears while the match's pause menu is open, recorded through the loopback
// device as `--audio-out` does, on the boot path from "Main" (which plays the match's music):
// silence from the frame the menu opens, and at Resume the music again from where it stood.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/UIRect.h"
#include "game/hud/PauseMenu.h"
#include "game/match/InGameController.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/SoundManager.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace pause_sound_test {

using namespace engine;
constexpr std::int64_t kFrameSamples = 735;  // one 1/60 s frame at 44.1 kHz

// The loopback recording starts before a scene is loaded, so a value of the audio clock can serve
// as an index into the recorded left channel. Each test loads its own scene.
class PauseSoundTest : public ::testing::Test {
protected:
    const LogLevel previousFilter = Log::Filter();  // the registry lowers it
    testing_support::ScopedStoreFolder store{"pause-sound"};
    testing_support::TempFolder folder{"pause-sound-wav"};
    // Declared after the two folders, so it is destroyed before them and they last as long as it
    // does.
    World world{testing_support::TestOptions(1)};
    // Borrowed: the world's InputState owns the source once SetUp has moved it there.
    ScriptedInput* input = nullptr;

    void SetUp() override {
        Screen::Of(world).SetSize(1080, 1920);
        AudioSystem::Of(world).SetDevice(AudioDevice::OpenLoopback(folder.path() / "pause.wav"));
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        InputState::Of(world).SetSource(std::move(source));
    }
    void TearDown() override { Log::SetFilter(previousFilter); }

    std::int64_t Clock() { return AudioSystem::Of(world).clockFrames(); }
    void Tap(const Vec2& at) {
        // Press and release fall in separate frames and both are stepped, so a tap moves the audio
        // clock on by 2 * 735 = 1470 samples.
        input->Add(InputEvent::MouseDown(0, at));
        input->Add(InputEvent::MouseUp(0, at), 1);
        world.StepFrames(2);
    }
    Vec2 Centre(game::PauseMenu& menu, const std::string& path) {
        Transform* t = menu.sceneObject().transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        // EXPECT_NE does not end the test, so a missing path yields a point off the screen instead
        // of a null dereference.
        return t ? t->sceneObject().GetComponent<UIRect>()->ScreenRect().center() : Vec2(-1, -1);
    }
    // The first playing channel with this clip, or null. A paused channel still counts as playing,
    // so this finds the music with the menu open too.
    AudioChannel* Music() {
        for (AudioChannel* c : AudioSystem::Of(world).channels())
            if (c->isPlaying() && c->clip() && c->clip()->name == "BGM_002") return c;
        return nullptr;
    }
};

// The loudest sample of the recording from `from` up to `to`.
float Loudest(const std::vector<float>& left, std::int64_t from, std::int64_t to) {
    // Starting from 0, an empty range gives 0; an end past the recording is cut to its length.
    float loudest = 0;
    for (std::int64_t i = from; i < to && i < static_cast<std::int64_t>(left.size()); ++i)
        loudest = std::max(loudest, std::fabs(left[static_cast<std::size_t>(i)]));
    return loudest;
}

TEST_F(PauseSoundTest, TheMusicStandsStillWhileTheMenuIsOpenAndGoesOnAtResume) {
    world.LoadScene("Main");
    game::PauseMenu* menu = nullptr;
    for (int i = 0; i < 600 && !(menu && Music()); ++i) {
        world.StepFrames(1);
        // Looked up anew after each step, as the boot path changes scenes; null until the match's
        // scene is there.
        menu = world.sceneName() == "InGame" ? world.FindObjectOfType<game::PauseMenu>(true) : nullptr;
    }
    ASSERT_TRUE(menu && Music()) << "the match's music plays";
    world.StepFrames(60);
    // Half a second before the tap: 30 * 735 = 22050 samples.
    const std::int64_t heardFrom = Clock() - 30 * kFrameSamples;
    Tap(Centre(*menu, "PauseButton"));
    ASSERT_TRUE(menu->IsOpen());
    AudioChannel* music = Music();
    ASSERT_NE(music, nullptr) << "paused, the music still counts as playing";
    const std::int64_t pausedFrom = Clock();
    const float musicAt = music->time();
    world.StepFrames(90);
    EXPECT_EQ(music->time(), musicAt) << "the music stands where it was";
    EXPECT_TRUE(game::SoundManager::Instance()->IsPlaying<templates::BGMContainer>("BGM_002"));
    const std::int64_t resumeTapFrom = Clock();
    Tap(Centre(*menu, "Menu/Main/Resume"));
    ASSERT_FALSE(menu->IsOpen());
    // The tap's first frame is still paused; the second, where the menu closes, plays again.
    const std::int64_t resumedFrom = resumeTapFrom + kFrameSamples;
    world.StepFrames(60);
    // Sixty frames are one second of play; 0.9 leaves some slack.
    EXPECT_GT(music->time(), musicAt + 0.9f);

    // The recording is finished before the file is opened for reading.
    AudioSystem::Of(world).device().Finish();
    SoundFile in = SoundFile::OpenRead(folder.path() / "pause.wav");
    const std::vector<float> both = in.ReadAll();
    std::vector<float> left;
    // The samples are interleaved left and right, so taking every second one makes the index a
    // clock frame.
    for (std::size_t i = 0; i < both.size(); i += 2) left.push_back(both[i]);
    // Stops one frame short of the clock read after the tap, leaving out the frame in which the
    // menu opened.
    EXPECT_GT(Loudest(left, heardFrom, pausedFrom - kFrameSamples), 0.02f) << "the music before the menu";
    // Exactly zero over the 90 stepped frames and the tap's first: 91 * 735 = 66885 samples.
    EXPECT_EQ(Loudest(left, pausedFrom, resumedFrom), 0.0f) << "silence while the menu is open";
    EXPECT_GT(Loudest(left, resumedFrom + kFrameSamples, Clock()), 0.02f) << "the music after Resume";
}

}  // namespace pause_sound_test
