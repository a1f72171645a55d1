#include <gtest/gtest.h>

#include "engine/core/FieldList.h"

using namespace engine;

namespace {

enum class Mood { Calm = 0, Angry = 3 };

struct Inner {
    int x = 0;
    static void DeclareFields(FieldList<Inner>& f) { f.Add("x", &Inner::x); }
};

struct Record {
    int stage = 1;
    float speed = 2.5f;
    bool on = false;
    std::string name = "a";
    Vec3 where{0};
    Color tint{};
    Mood mood = Mood::Calm;
    std::vector<int> list;
    Inner inner;
    static void DeclareFields(FieldList<Record>& f) {
        f.Add("stage", &Record::stage).Add("speed", &Record::speed).Add("on", &Record::on).Add("name", &Record::name);
        f.Add("where", &Record::where).Add("tint", &Record::tint).Add("mood", &Record::mood).Add("list", &Record::list);
        f.Add("inner", &Record::inner);
    }
};

}  // namespace

template <>
struct engine::EnumTable<Mood> {
    static constexpr EnumEntry<Mood> entries[] = {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}};
};

namespace {

TEST(FieldListTest, RecordsRoundTripThroughJson) {
    Record r;
    r.stage = 4;
    r.on = true;
    r.name = "x";
    r.where = {1, 2, 3};
    r.tint = {1, 0, 0, 0.5f};
    r.mood = Mood::Angry;
    r.list = {1, 2};
    r.inner.x = 9;
    const Json j = ToJson(r);
    EXPECT_EQ(j["mood"], "Angry");
    Record back;
    FromJson(back, j);
    EXPECT_EQ(back.stage, 4);
    EXPECT_TRUE(back.on);
    EXPECT_EQ(back.where, Vec3(1, 2, 3));
    EXPECT_EQ(back.tint, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(back.mood, Mood::Angry);
    EXPECT_EQ(back.list, (std::vector<int>{1, 2}));
    EXPECT_EQ(back.inner.x, 9);
}

TEST(FieldListTest, BadValuesAreErrorsWithTheirPath) {
    struct Case {
        const char* json;
        const char* path;
    };
    const Case cases[] = {
        {R"({"stage": 1.5})", "/stage"},
        {R"({"stage": 99999999999})", "/stage"},
        {R"({"mood": "Sleepy"})", "/mood"},
        {R"({"mood": 2})", "/mood"},
        {R"({"tint": "#12"})", "/tint"},
        {R"({"list": [1, "two"]})", "/list/1"},
        {R"({"inner": {"y": 1}})", "/inner/y"},
        {R"({"unknown": 1})", "/unknown"},
    };
    for (const Case& c : cases) {
        Record r;
        try {
            FromJson(r, Json::parse(c.json));
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const FieldPathError& e) {
            EXPECT_EQ(e.path(), c.path) << c.json << ": " << e.what();
        }
    }
}

TEST(FieldListTest, TableCellsParseByKind) {
    const auto& fields = FieldsOf<Record>();
    Record r;
    fields.Find("stage")->parse(r, " 12 ");
    fields.Find("speed")->parse(r, "0.25");
    fields.Find("on")->parse(r, "TRUE");
    fields.Find("mood")->parse(r, "3");
    fields.Find("where")->parse(r, "1 2 3");
    EXPECT_EQ(r.stage, 12);
    EXPECT_FLOAT_EQ(r.speed, 0.25f);
    EXPECT_TRUE(r.on);
    EXPECT_EQ(r.mood, Mood::Angry);
    EXPECT_EQ(r.where, Vec3(1, 2, 3));
    fields.Find("mood")->parse(r, "Calm");
    EXPECT_EQ(r.mood, Mood::Calm);
    EXPECT_THROW(fields.Find("stage")->parse(r, "12x"), FieldError);
    EXPECT_THROW(fields.Find("mood")->parse(r, "1"), FieldError);
}

}  // namespace
