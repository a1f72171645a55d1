/*
 * Checks the platform queries on a desktop build and what OpenURL does with an address. The
 * results are seen through a recording address driver and a log capture, and both must be
 * installed before the call they watch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "game/shell/ApplicationUtil.h"
#include "game/shell/IOSUtil.h"
#include "support/TestWorld.h"

namespace application_util_test {

using game::ApplicationUtil;

TEST(ApplicationUtilTest, TheDesktopIsNoPhoneBrowserOrEditor) {
    EXPECT_FALSE(ApplicationUtil::IsiPhone());
    EXPECT_FALSE(ApplicationUtil::IsAndroid());
    EXPECT_FALSE(ApplicationUtil::IsWebGL());
    // Evaluated by the compiler, so both functions must stay constexpr and a wrong answer stops
    // the build.
    static_assert(!ApplicationUtil::IsWebGLBuild() && !ApplicationUtil::IsEditorBuild());
}

TEST(ApplicationUtilTest, OpenUrlHandsTheAddressToTheRunningGamesDeviceAndRefusesOthers) {
    engine::World world{testing_support::TestOptions()};
    std::vector<std::string> opened;
    engine::DeviceServices::Of(world).SetAddressDriver([&](const std::string& a) { opened.push_back(a); });
    const engine::LogCapture log;
    ApplicationUtil::OpenURL("https://example.org/terms");
    ApplicationUtil::OpenURL("file:///etc/hosts");
    // The https address alone reaches the driver; the file address accounts for the single
    // warning.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/terms"});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(ApplicationUtilTest, OpenUrlWithNoRunningGameIsReported) {
    // Needs every earlier World to be destroyed, or OpenURL would find a running game.
    ASSERT_EQ(engine::World::Current(), nullptr);
    const engine::LogCapture log;
    ApplicationUtil::OpenURL("https://example.org");
    game::IOSUtil::PlaySystemSound(1007);  // no iPhone: nothing to play, nothing to report
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace application_util_test
