/*
 * Checks the conversions between Unix seconds, date texts and local time, the millisecond clock,
 * and the text that Dump logs for an object's fields. The two tests whose results depend on the
 * zone hold a ScopedZone, which changes TZ for the whole process and puts it back when the test
 * ends. Their expected values are therefore the same on a machine in any zone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "engine/core/Log.h"
#include "game/storage/TimestampUtil.h"

using app_system::TimestampUtil;
using namespace std::chrono;

namespace {

// A POSIX zone rule needs no zone database: "JST-9" is nine hours east of UTC.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        // Copied into a string because setenv may invalidate the pointer from getenv. If TZ was
        // not set, old_ stays empty and the destructor removes the variable again.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone() {
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(TimestampUtilTest, UnixTimeZeroIsTheEpochInTheDeviceZone) {
    ScopedZone zone("JST-9");
    EXPECT_EQ(TimestampUtil::FromUnixTime(0), local_days{1970y / January / 1} + hours{9});
    EXPECT_EQ(TimestampUtil::FromUnixTime(86400 + 61), local_days{1970y / January / 2} + hours{9} + minutes{1} + seconds{1});
}

TEST(TimestampUtilTest, DateTextsConvertToUnixSeconds) {
    ScopedZone zone("JST-9");
    struct Case {
        const char* text;
        std::int64_t seconds;
    };
    // Midnight in this zone is 15:00 UTC the day before, hence -9 * 3600. The last two rows are
    // one instant: 21:34:56 less nine hours is 12:34:56 UTC, and the .789 is dropped.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"1970-01-01 00:00:00+00:00", 0},
        {"1970-01-01 09:00:00", 0},  // no zone: local time
        {"1970/01/01 09:00", 0},
        {"1970-01-01", -9 * 3600},
        {"2024-02-29T12:34:56.789Z", 1709210096},
        {"2024-02-29T21:34:56+0900", 1709210096},
    };
    for (const auto& c : cases) EXPECT_EQ(TimestampUtil::FromDateTime(c.text), c.seconds) << c.text;
}

TEST(TimestampUtilTest, BadDateTextsReachTheCaller) {
    for (const char* bad : {"", "yesterday", "2023-02-29", "2024-13-01", "2024-01-01 25:00", "2024-01-01Z1", "2024-01-01T10:00 junk"})
        EXPECT_THROW(TimestampUtil::FromDateTime(bad), std::invalid_argument) << bad;
}

TEST(TimestampUtilTest, TimestampIsMillisecondsSinceTheEpoch) {
    // All three readings are in whole milliseconds and may be equal, so the bounds are inclusive.
    const std::int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t t = TimestampUtil::Timestamp();
    const std::int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, t);
    EXPECT_LE(t, after);
}

struct Inner {
    int depth = 2;
    static void DeclareFields(engine::FieldList<Inner>& f) { f.Add("depth", &Inner::depth); }
};
struct Sample {
    int count = 3;
    bool on = true;
    std::string label = "abc";
    Inner inner;
    std::vector<int> list{1};
    float after = 1;  // not reached: the walk stops at the list
    static void DeclareFields(engine::FieldList<Sample>& f) {
        f.Add("count", &Sample::count).Add("on", &Sample::on).Add("label", &Sample::label);
        f.Add("inner", &Sample::inner).Add("list", &Sample::list).Add("after", &Sample::after);
    }
};

TEST(TimestampUtilTest, DumpWritesTheFieldsAsOneInformationLine) {
    engine::LogCapture log;
    TimestampUtil::Dump(Sample{});
    // ASSERT leaves the test when nothing was logged, because back() needs at least one entry.
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().text,
              "Sample {\n"
              "    count => 3\n"
              "    on => True\n"
              "    label => abc\n"
              "    inner => \n"
              "    {\n"
              "        depth => 2\n"
              "    }\n"
              "}\n");
}

}  // namespace
