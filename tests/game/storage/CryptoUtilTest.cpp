/*
 * Pins SHA256Hash to known digests of a message and a key; the first is the name SaveData is
 * stored under, so changing it orphans saves.
 */
#include <gtest/gtest.h>

#include "game/storage/CryptoUtil.h"

namespace {

TEST(CryptoUtilTest, Sha256HashIsTheKeyedHmacInLowerCaseHex) {
    EXPECT_EQ(app_system::CryptoUtil::SHA256Hash("SaveData", "Tq4vWm8e"),
              "cd7701379c5ee3b1e0700fce7572ee0e1d6c809fc01d47575efc9b5c36e83c46");
    // RFC 4231, test case 2.
    EXPECT_EQ(app_system::CryptoUtil::SHA256Hash("what do ya want for nothing?", "Jefe"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

}  // namespace
