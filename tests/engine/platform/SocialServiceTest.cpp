/*
 * Exercises the social service's start-up, activation counting and cover callback through one
 * world per test. Init calls back before it returns, so the tests can check results on the next
 * line without waiting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/SocialService.h"

namespace social_service_test {

class SocialServiceTest : public ::testing::Test {
protected:
    engine::World world;
    engine::SocialService& social() { return engine::SocialService::Of(world); }
};

TEST_F(SocialServiceTest, InitFinishesBeforeItReturnsAndActivationsAreCounted) {
    EXPECT_FALSE(social().IsInitialized());
    bool initialisedInCallback = false;
    int callbacks = 0;
    // The flag is read inside the callback, because a check after Init could not show what the
    // callback itself saw.
    social().Init([&] { initialisedInCallback = social().IsInitialized(), ++callbacks; }, {});
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(initialisedInCallback) << "the callback already sees the SDK initialised";
    social().ActivateApp();
    social().ActivateApp();
    EXPECT_EQ(social().activationCount(), 2);
    EXPECT_EQ(social().initCount(), 1);
}

TEST_F(SocialServiceTest, AnUnavailableSdkStillCallsBackButStaysUninitialisedAndTakesNoActivation) {
    social().SetAvailable(false);
    int callbacks = 0;
    social().Init([&] { ++callbacks; }, {});
    // The callback also runs when initialisation fails, so it is no sign of success: callers have
    // to ask IsInitialized.
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(social().IsInitialized());
    social().ActivateApp();
    EXPECT_EQ(social().activationCount(), 0);

    social().SetAvailable(true);
    social().Init({}, {});
    EXPECT_TRUE(social().IsInitialized()) << "a later Init tries again";
}

TEST_F(SocialServiceTest, CoveringTheGameCallsTheHideCallbackOfTheLatestInit) {
    social().Cover(true);  // no callback yet: nothing to call, nothing breaks
    std::vector<bool> first, latest;
    social().Init({}, [&](bool shown) { first.push_back(shown); });
    social().Init({}, [&](bool shown) { latest.push_back(shown); });
    social().Cover(true);
    social().Cover(false);
    EXPECT_TRUE(first.empty());
    // The callback receives whether the game is shown, the opposite of Cover's argument, so
    // covering and then uncovering gives false, then true.
    EXPECT_EQ(latest, (std::vector<bool>{false, true}));
}

}  // namespace social_service_test
