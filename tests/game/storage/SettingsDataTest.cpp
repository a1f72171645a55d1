/*
 * Tests the player's settings record from storage to effect. The first tests store settings or raw
 * text and read them through LoadOrDefaults, which gives the defaults silently when nothing is
 * stored, and with one logged error when the record cannot be used. The last test follows stored
 * values through the sound manager's set-up into channel volumes, vibration and render scale, then
 * changes them through ApplySettings. Stored volumes and scale are percentages; the running game
 * holds them as fractions.
 */
#include "game/storage/SettingsData.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/Screen.h"
#include "engine/store/KeyValueStore.h"
#include "game/shell/GameSetting.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/JingleContainer.h"
#include "game/sound/SEContainer.h"
#include "game/sound/SoundManager.h"
#include "game/storage/SaveData.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;
using templates::SettingsData;

namespace {

class SettingsDataTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFolder store{"settings"};
};

TEST_F(SettingsDataTest, RoundTripsBesideTheSaveRecordWithoutTouchingIt) {
    templates::SaveData save;
    save.stageGroupId = 4;
    ASSERT_TRUE(save.Save());
    const auto saveText = KeyValueStore::Default().Read(save.FileName);

    SettingsData settings;
    EXPECT_NE(settings.FileName, save.FileName);
    settings.musicVolume = 30;
    settings.effectsVolume = 70;
    settings.vibration = false;
    settings.renderScale = 75;
    ASSERT_TRUE(settings.Save());
    // The fields are stored in alphabetical order, not in the order they were set above.
    EXPECT_EQ(KeyValueStore::Default().Read(settings.FileName),
              "{\"effectsVolume\":70,\"musicVolume\":30,\"renderScale\":75,\"vibration\":false}");

    KeyValueStore::Default().Close();  // as a restart: read back from the file
    LogCapture log;
    const SettingsData loaded = SettingsData::LoadOrDefaults();
    EXPECT_EQ(loaded, settings);
    EXPECT_EQ(KeyValueStore::Default().Read(save.FileName), saveText);
    EXPECT_TRUE(log.entries().empty());
}

// A record stored before the quality setting came keeps its settings and plays at full quality.
TEST_F(SettingsDataTest, RecordWithoutRenderScaleLoadsWithFullQualitySilently) {
    ASSERT_TRUE(KeyValueStore::Default().Store(SettingsData{}.FileName,
                                               "{\"effectsVolume\":70,\"musicVolume\":30,\"vibration\":false}"));
    LogCapture log;
    const SettingsData s = SettingsData::LoadOrDefaults();
    EXPECT_EQ(s.musicVolume, 30);
    EXPECT_FALSE(s.vibration);
    // The stored text has no renderScale, so the default of 100 stands while the fields that are
    // present are still taken.
    EXPECT_EQ(s.renderScale, 100);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SettingsDataTest, NothingStoredGivesTheDefaultsSilently) {
    LogCapture log;
    const SettingsData s = SettingsData::LoadOrDefaults();
    EXPECT_EQ(s, SettingsData{});
    EXPECT_EQ(s.musicVolume, 100);
    EXPECT_EQ(s.effectsVolume, 100);
    EXPECT_TRUE(s.vibration);
    EXPECT_EQ(s.renderScale, 100);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SettingsDataTest, DamagedRecordIsAnErrorNamingItAndTheDefaultsPlayWithoutOverwritingIt) {
    const std::string key = SettingsData{}.FileName;
    // The cases cover broken JSON, wrong types, volumes outside 0 to 100, and render scales of 60,
    // 0 and 25, which are refused although they are whole percentages. In the last one a valid
    // music volume of 30 sits beside a bad scale: the whole record gives way to the defaults, so
    // the 30 is not used.
    for (const char* text : {"not json", "{\"musicVolume\":\"loud\"}", "{\"musicVolume\":140}",
                             "{\"effectsVolume\":-5}", "{\"vibration\":3}", "{\"renderScale\":60}",
                             "{\"renderScale\":0}", "{\"musicVolume\":30,\"renderScale\":25}"}) {
        ASSERT_TRUE(KeyValueStore::Default().Store(key, text));
        LogCapture log;
        EXPECT_EQ(SettingsData::LoadOrDefaults(), SettingsData{}) << text;
        ASSERT_EQ(log.entries().size(), 1u) << text;
        EXPECT_EQ(log.entries().front().level, LogLevel::Error) << text;
        EXPECT_NE(log.entries().front().text.find("SettingsData"), std::string::npos) << text;
        // For a bad render scale the error must name the field as well as the record.
        if (std::string(text).find("renderScale") != std::string::npos) {
            EXPECT_NE(log.entries().front().text.find("renderScale"), std::string::npos) << log.entries().front().text;
        }
        // The text stays as it was: falling back to the defaults must not save them over it.
        EXPECT_EQ(KeyValueStore::Default().Read(key), text);
    }
}

// The stored settings hold from the sound manager's first settings hand-over on, and apply at
// once when changed.
TEST_F(SettingsDataTest, StoredSettingsApplyAtStartAndAtOnce) {
    SettingsData stored;
    stored.musicVolume = 40;
    stored.effectsVolume = 20;
    stored.vibration = false;
    stored.renderScale = 50;
    ASSERT_TRUE(stored.Save());

    engine::World world{testing_support::TestOptions()};
    auto& manager = world.CreateObject("SoundManager").AddComponent<game::SoundManager>();
    game::GameSetting setting;
    auto bgm = std::make_shared<templates::BGMContainer>();
    bgm->ContainerName = "Music";
    bgm->MaxChannelCount = 1;
    auto se = std::make_shared<templates::SEContainer>();
    se->ContainerName = "Effects";
    se->MaxChannelCount = 2;
    // One music and one effects container, so that each volume setting can be seen on a pool of
    // its own.
    setting.ResidentialSoundAssetList = {bgm, se};
    manager.SetupGameSetting(setting);

    // Reads the pool's first source. A missing pool gives -1, which matches no expected volume, so
    // the test fails without following a null pointer.
    const auto volumeOf = [&](const game::SoundManager::Audiochannel* pool) {
        EXPECT_NE(pool, nullptr);
        return pool ? pool->AudioSources.at(0)->volume() : -1.0f;
    };
    // Music at 40 becomes 0.4 on the BGM pool and effects at 20 become 0.2 on the SE pool;
    // different values show that the two are not mixed up.
    EXPECT_FLOAT_EQ(manager.getAudiochannel<templates::BGMContainer>()->MasterVolume, 0.4f);
    EXPECT_FLOAT_EQ(volumeOf(manager.getAudiochannel<templates::BGMContainer>()), 0.4f);
    EXPECT_FLOAT_EQ(volumeOf(manager.getAudiochannel<templates::SEContainer>()), 0.2f);
    auto& device = engine::DeviceServices::Of(world);
    // With vibration off the call leaves no trace, so the list checked at the end holds just the
    // 10 from the second call.
    device.Vibrate(10);
    EXPECT_TRUE(device.vibrations().empty());
    EXPECT_FLOAT_EQ(engine::Screen::Of(world).renderScale(), 0.5f);

    // Starts from the stored settings and leaves the effects volume at 20, so the SE pool must
    // still play at 0.2 after the change.
    SettingsData changed = stored;
    changed.musicVolume = 0;
    changed.vibration = true;
    changed.renderScale = 75;
    // The existing pools and screen take the new values here, without a second SetupGameSetting.
    templates::ApplySettings(world, changed);
    EXPECT_FLOAT_EQ(engine::Screen::Of(world).renderScale(), 0.75f);
    EXPECT_FLOAT_EQ(volumeOf(manager.getAudiochannel<templates::BGMContainer>()), 0.0f);
    EXPECT_FLOAT_EQ(volumeOf(manager.getAudiochannel<templates::SEContainer>()), 0.2f);
    device.Vibrate(10);
    EXPECT_EQ(device.vibrations(), std::vector<int>{10});
}

}  // namespace
