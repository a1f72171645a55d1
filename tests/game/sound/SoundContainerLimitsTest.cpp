#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/scene/World.h"
#include "game/sound/SoundContainer.h"
#include "support/LoadErrorOf.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace {

// Every channel of a pool is a player made at set-up, kept for the run and visited every
// frame: a container file asking for millions of them is refused when it loads, naming the
// file and the field, before a channel is made.
TEST(SoundContainerLimitsTest, AContainerAskingForTooManyChannelsIsRefusedNamingTheFileAndField) {
    testing_support::TempFolder folder("sound-limits");
    std::filesystem::create_directories(folder.path() / "sound");
    engine::WorldOptions o = testing_support::TestOptions();
    o.assetsRoot = folder.path();
    engine::World world(std::move(o));
    struct Case {
        const char* name;
        long long channels;
        bool loads;
    };
    const Case cases[] = {
        {"Huge", 5000000, false},
        {"OneTooMany", templates::SoundContainer::kMaxChannelCount + 1, false},
        {"Most", templates::SoundContainer::kMaxChannelCount, true},
        {"None", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder.path() / "sound" / (std::string(c.name) + ".json"))
            << R"({"class": "SEContainer", "ContainerName": ")" << c.name << R"(", "MaxChannelCount": )" << c.channels
            << R"(, "Resources": []})";
        const std::string asset = std::string("sound/") + c.name;
        if (c.loads) {
            EXPECT_EQ(world.resources().Load<templates::SoundContainer>(asset)->MaxChannelCount, c.channels);
            continue;
        }
        const auto e = testing_support::LoadErrorOf([&] { world.resources().Load<templates::SoundContainer>(asset); });
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->file().ends_with(std::string(c.name) + ".json")) << e->file();
        EXPECT_EQ(e->jsonPath(), "/MaxChannelCount");
        EXPECT_EQ(e->message(), "a container's class gets at most 32 channels, not " + std::to_string(c.channels));
    }
}

}  // namespace
