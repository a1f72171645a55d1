// The player's quality setting reaching the drawn frames: a stored render scale holds from the
// match's first drawn frame, unless the command line fixed the scale.
#include <gtest/gtest.h>

#include <optional>

#include "app/OffscreenFrames.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "game/storage/SettingsData.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace {

TEST(QualitySettingTest, StoredScaleDrawsFromTheFirstFrameUnlessTheCommandLineFixedIt) {
    struct Case {
        std::optional<float> commandLine;
        float drawn;
    };
    for (const Case c : {Case{std::nullopt, 0.5f}, Case{1.0f, 1.0f}, Case{0.75f, 0.75f}}) {
        testing_support::ScopedStoreFolder store{"splat-quality-setting"};
        templates::SettingsData stored;
        stored.renderScale = 50;
        ASSERT_TRUE(stored.Save());
        engine::World world{testing_support::TestOptions(1)};
        app::OffscreenFrames frames{108, 192, {}, c.commandLine.value_or(1.0f)};
        frames.Attach(world);
        if (c.commandLine) engine::Screen::Of(world).FixRenderScale(*c.commandLine);
        world.LoadScene("InGame");
        frames.NextFrame(world);
        EXPECT_FLOAT_EQ(frames.renderer().renderScale(), c.drawn) << c.commandLine.value_or(-1);
    }
}

}  // namespace
