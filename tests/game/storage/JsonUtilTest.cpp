/*
 * Checks the JSON form of records in two layers. The first calls JsonUtil directly: GetSerialize
 * and GetDeserialize walk the fields a struct declares and throw a FieldError that names the path
 * of the bad one. The second goes through FileStorageObject and the key-value store, where the
 * same failures become a false result and a logged error. Both layers keep one rule: text that
 * would not load back is never written, and bad text never yields a half-read record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/storage/FileStorageObject.h"
#include "game/storage/JsonUtil.h"
#include "support/TempFolder.h"

using app_system::JsonUtil;

namespace {

struct Point {
    int x = 0;
    int y = 0;
    static void DeclareFields(engine::FieldList<Point>& f) { f.Add("x", &Point::x).Add("y", &Point::y); }
};
struct Shape {
    std::string name = "shape";
    std::vector<Point> points;
    static void DeclareFields(engine::FieldList<Shape>& f) { f.Add("name", &Shape::name).Add("points", &Shape::points); }
};

struct Progress {
    int stage = 1;
    float speed = 1;
    std::string note;
    static void DeclareFields(engine::FieldList<Progress>& f) {
        f.Add("stage", &Progress::stage).Add("speed", &Progress::speed).Add("note", &Progress::note);
    }
};

// Builds an object with one member of nested empty arrays: depth 2 and key "note" give
// {"note":[[]]}. At depth 100000, code that recurses once per level can exhaust the stack.
std::string Nested(const std::string& key, int depth) {
    return "{\"" + key + "\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(JsonUtilTest, RecordsRoundTripThroughJsonText) {
    Shape s;
    s.name = "tri";
    s.points = {{1, 2}, {3, 4}};
    const std::string text = JsonUtil::GetSerialize(s);
    // Members appear in the order DeclareFields adds them, without spaces.
    EXPECT_EQ(text, "{\"name\":\"tri\",\"points\":[{\"x\":1,\"y\":2},{\"x\":3,\"y\":4}]}");
    const Shape back = JsonUtil::GetDeserialize<Shape>(text);
    EXPECT_EQ(back.name, "tri");
    ASSERT_EQ(back.points.size(), 2u);
    EXPECT_EQ(back.points[1].y, 4);
}

TEST(JsonUtilTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    const Shape s = JsonUtil::GetDeserialize<Shape>("{\"colour\":\"red\"}");
    EXPECT_EQ(s.name, "shape");
    EXPECT_TRUE(s.points.empty());
}

TEST(JsonUtilTest, BadTextReachesTheCallerNamingWhere) {
    EXPECT_THROW(JsonUtil::GetDeserialize<Shape>("{"), engine::FieldError);
    // This is valid JSON, but a record's root has to be an object.
    EXPECT_THROW(JsonUtil::GetDeserialize<Shape>("[]"), engine::FieldError);
    try {
        JsonUtil::GetDeserialize<Shape>("{\"points\":[{\"x\":\"one\"}]}");
        FAIL() << "no error";
    } catch (const engine::FieldError& e) {
        // The path joins member names and array indexes, so points/0/x is the x of the first
        // point.
        EXPECT_NE(std::string(e.what()).find("points/0/x"), std::string::npos) << e.what();
    }
}

}  // namespace

namespace {

// Stored records are read at start; text a broken tool or a hand edit made must be an error
// naming the field, with only an excerpt of the value, never a crash or a wrapped value.
TEST(JsonUtilTest, HostileTextIsAnErrorNamingTheField) {
    struct Case {
        const char* name;
        std::string text;
        const char* fragment;
    };
    // 1e400 is beyond even a double, while 1e39 fits a double but not the float field.
    // 18446744073709551615 is 2^64 - 1, which would turn into stage -1 if it were simply cast to
    // int. The first and last cases also test that the message stays short, whatever the depth or
    // length of the input.
    const Case cases[] = {
        {"deep arrays", Nested("note", 100000), "field 'note/0/0/0"},
        {"number overflow", R"({"stage":2,"note":1e400})", "field 'note': the number 1e400 is out of range"},
        {"negative overflow", R"({"note":"x","speed":-1e400})", "field 'speed': the number -1e400 is out of range"},
        {"float overflow", R"({"speed":1e39})", "field 'speed'"},
        {"unsigned wrap", R"({"stage":18446744073709551615})", "field 'stage'"},
        {"long value", "{\"stage\":\"" + std::string(100000, '7') + "\"}", "field 'stage': expected an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const Progress p = JsonUtil::GetDeserialize<Progress>(c.text);
            ADD_FAILURE() << "loaded stage " << p.stage << ", speed " << p.speed;
        } catch (const engine::FieldError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.fragment), std::string::npos) << message.substr(0, 300);
            EXPECT_LT(message.size(), 400u) << "the message must quote an excerpt, not the whole value";
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a FieldError: " << std::string(e.what()).substr(0, 300);
        }
    }
}

TEST(JsonUtilTest, ARecordThatCannotBeReadBackIsNotWritten) {
    // JSON has no number form for infinity or NaN, so writing must fail here instead of producing
    // text that the reader would reject later.
    for (const float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        Progress p;
        p.speed = bad;
        try {
            const std::string text = JsonUtil::GetSerialize(p);
            ADD_FAILURE() << "wrote " << text;
        } catch (const engine::FieldError& e) {
            EXPECT_NE(std::string(e.what()).find("field 'speed'"), std::string::npos) << e.what();
        }
    }
    // The extremes of both types are legal values. The exact comparison of speed requires enough
    // digits in the text to restore the same float.
    Progress p;
    p.speed = std::numeric_limits<float>::max();
    p.stage = std::numeric_limits<int>::min();
    const Progress back = JsonUtil::GetDeserialize<Progress>(JsonUtil::GetSerialize(p));
    EXPECT_EQ(back.speed, p.speed);
    EXPECT_EQ(back.stage, p.stage);
}

}  // namespace

namespace json_util_test {
// Passing itself to the base as a template argument gives the record Load, Save and a FileName.
// The name is not a declared field, so it stays out of the JSON text.
struct Stored : app_system::FileStorageObject<Stored> {
    int stage = 1;
    float speed = 1;
    std::string note;
    static void DeclareFields(engine::FieldList<Stored>& f) {
        f.Add("stage", &Stored::stage).Add("speed", &Stored::speed).Add("note", &Stored::note);
    }
};
}  // namespace json_util_test

namespace {

using engine::KeyValueStore;

// A stored record is read when the game starts: hostile text there must be a logged load error
// that leaves the record's values as they were, and a record is never stored in a form that
// would not load back.
class StoredRecordTest : public ::testing::Test {
protected:
    // Must be declared before dir: members are initialized in declaration order, and dir refers to
    // the path that this object holds.
    testing_support::ScopedStoreFolder store{"jsonutil"};
    const std::filesystem::path& dir = store.path();
};

TEST_F(StoredRecordTest, HostileStoredTextIsALoggedLoadError) {
    struct Case {
        const char* name;
        std::string text;
        const char* fragment;
    };
    const Case cases[] = {
        {"deep arrays", Nested("note", 100000), "field 'note/0/0"},
        {"number overflow", R"({"note":1e400})", "field 'note': the number 1e400 is out of range"},
        {"unsigned wrap", R"({"stage":18446744073709551615})", "field 'stage'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_util_test::Stored record;
        // Writes straight to the store under the record's own name, since Save would not produce
        // such text.
        ASSERT_TRUE(KeyValueStore::Default().Store(record.FileName, c.text));
        engine::LogCapture log;
        EXPECT_FALSE(record.Load());
        // Still the default, so the failed load left the record alone.
        EXPECT_EQ(record.stage, 1);
        EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "cannot be loaded"));
        EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, c.fragment));
    }
}

TEST_F(StoredRecordTest, ARecordThatWouldNotLoadBackIsNotSaved) {
    json_util_test::Stored record;
    record.stage = 4;
    ASSERT_TRUE(record.Save());
    // The declared float field now holds a value that cannot be written. GetSerialize throws for
    // it, while Save returns false and logs.
    record.speed = std::numeric_limits<float>::infinity();
    {
        engine::LogCapture log;
        EXPECT_FALSE(record.Save());
        EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "field 'speed'"));
    }
    // A second object of the same type has the same FileName. It reads stage 4 and speed 1, which
    // proves that the refused save did not touch the earlier record.
    json_util_test::Stored back;
    EXPECT_TRUE(back.Load());
    EXPECT_EQ(back.stage, 4);
    EXPECT_EQ(back.speed, 1.0f);
}

}  // namespace
