/*
 * Tests the record of best stage times against a key-value store in the fixture's own folder.
 * Times go in through Offer or as raw text under the record's key, and are mostly read back
 * through a second object, so the checks see what was stored and not what the first object
 * remembers. Stages count from 1 while the stored array counts from 0, and a best of 0 means the
 * stage has none.
 */
#include "game/storage/BestTimeData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/storage/SaveData.h"
#include "support/TempFolder.h"

using engine::KeyValueStore;
using templates::BestTimeData;
using templates::SaveData;

namespace {

class BestTimeDataTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFolder store{"splat-best-times"};
};

TEST_F(BestTimeDataTest, AWinningTimeIsKeptPerStageAndReadBackOnlyAQuickerOneReplacesIt) {
    struct Offer {
        int stage;
        float seconds;
        bool best;      // Offer's answer
        float stored;   // the stage's best read back from the store afterwards
    };
    // The rows run in order on one store. Stage 3 keeps 21.5 against a slower 25 and an equal
    // 21.5, then gives way to 19.25; the later offer of 0 is refused and leaves 19.25. Stage 0 is
    // refused as well.
    const Offer offers[] = {{3, 21.5f, true, 21.5f},  {3, 25, false, 21.5f}, {3, 21.5f, false, 21.5f},
                            {3, 19.25f, true, 19.25f}, {1, 30, true, 30},    {3, 0, false, 19.25f},
                            {0, 5, false, 0}};
    for (const Offer& o : offers) {
        SCOPED_TRACE("stage " + std::to_string(o.stage) + ", " + std::to_string(o.seconds) + " s");
        BestTimeData record;
        // The result is not asserted, because the first row finds an empty store.
        record.LoadChecked();
        EXPECT_EQ(record.Offer(o.stage, o.seconds), o.best);
        BestTimeData fresh;
        ASSERT_TRUE(fresh.LoadChecked());
        EXPECT_FLOAT_EQ(fresh.BestTime(o.stage), o.stored);
    }
    BestTimeData fresh;
    ASSERT_TRUE(fresh.LoadChecked());
    EXPECT_FLOAT_EQ(fresh.BestTime(1), 30);
    EXPECT_FLOAT_EQ(fresh.BestTime(2), 0) << "a stage never won has no best";
    // Stage 20 lies past every stage offered, so asking beyond the stored times must give 0.
    EXPECT_FLOAT_EQ(fresh.BestTime(20), 0);
}

TEST_F(BestTimeDataTest, TheRecordSitsBesideTheSaveRecordAndLeavesItsStoredFormAlone) {
    SaveData save;
    save.stageGroupId = 4;
    ASSERT_TRUE(save.Save());
    const auto before = KeyValueStore::Default().Read(save.FileName);
    ASSERT_TRUE(before);

    BestTimeData best;
    EXPECT_NE(best.FileName, save.FileName);
    ASSERT_TRUE(best.Offer(4, 12.5f));

    // The whole stored text is compared, so even a rewrite with the same meaning but another
    // layout would fail.
    EXPECT_EQ(KeyValueStore::Default().Read(save.FileName), before);
    SaveData again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.stageGroupId, 4);
}

TEST_F(BestTimeDataTest, AStoredTimeThatCannotBeOneIsReportedByStageAndTheOthersStillCount) {
    BestTimeData record;
    ASSERT_TRUE(KeyValueStore::Default().Store(record.FileName, R"({"stageBestTimes": [12.5, -3, 40]})"));
    engine::LogCapture log;
    ASSERT_TRUE(record.LoadChecked());
    EXPECT_FLOAT_EQ(record.BestTime(1), 12.5f);
    EXPECT_FLOAT_EQ(record.BestTime(2), 0);
    EXPECT_FLOAT_EQ(record.BestTime(3), 40);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "stageBestTimes[1] (stage 2) is -3"));
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "BestTimeData"));
}

TEST_F(BestTimeDataTest, AnUnreadableRecordIsReportedAndStaysStoredUntilANewBest) {
    BestTimeData record;
    ASSERT_TRUE(KeyValueStore::Default().Store(record.FileName, "{not json"));
    engine::LogCapture log;
    EXPECT_FALSE(record.LoadChecked());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(KeyValueStore::Default().Read(record.FileName), std::optional<std::string>("{not json"));
    EXPECT_FLOAT_EQ(record.BestTime(1), 0);
}

}  // namespace
