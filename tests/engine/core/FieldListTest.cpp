/*
 * Pins down how a struct's declared fields travel to JSON, back from JSON, and in from the text
 * cells of a table. Record lists its members once in DeclareFields, and ToJson, FromJson and the
 * parse function reached through FieldsOf<Record>().Find are all exercised against that one list.
 * Reading bad JSON must end in a FieldPathError carrying the path of the value, while a bad cell
 * or an unsavable value must end in a FieldError. The case tables sit on the edges of each type,
 * where a careless conversion would yield a wrong value instead of an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/FieldList.h"

using namespace engine;

namespace {

// The gap between 0 and 3 matters: 1 and 2 fit the underlying int but have no name, so the tests
// can demand that such numbers are refused.
enum class Mood { Calm = 0, Angry = 3 };

// Gives the paths a second level: an unknown key "y" inside it has to be reported as /inner/y, not
// just /y.
struct Inner {
    int x = 0;
    static void DeclareFields(FieldList<Inner>& f) { f.Add("x", &Inner::x); }
};

// The initial values are part of the tests: after a refused cell they must still be there (stage
// 1, speed 2.5, name "a"), and after a round trip they must have been replaced.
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
    std::uint64_t big = 0;
    static void DeclareFields(FieldList<Record>& f) {
        f.Add("stage", &Record::stage).Add("speed", &Record::speed).Add("on", &Record::on).Add("name", &Record::name);
        f.Add("where", &Record::where).Add("tint", &Record::tint).Add("mood", &Record::mood).Add("list", &Record::list);
        f.Add("inner", &Record::inner).Add("big", &Record::big);
    }
};

}  // namespace

// A specialisation of a template in engine must stand in a namespace that encloses engine, so the
// unnamed namespace is closed before it and reopened after it. It also has to come before the
// first use that would instantiate EnumTable<Mood>.
template <>
struct engine::EnumTable<Mood> {
    // These texts are what JSON and cells use for the values: Mood::Angry is saved as "Angry", not
    // as 3.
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
    // Starts from the defaults, which differ from what was saved (stage 1 against 4, inner.x 0
    // against 9), so a field that was skipped on the way would show.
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
    // The numbers are picked for what a plain cast would make of them. 4294967299 is 2^32 + 3, so
    // cutting it to 32 bits would give 3, a valid Angry. 18446744073709551615 is 2^64 - 1, which
    // turns into -1 as a signed number. -2147483649 is one below the smallest 32-bit int, and 1e39
    // is above the largest float, about 3.4e38. An error inside a list carries the index of the
    // element, counted from 0, hence /list/1 for the second one.
    const Case cases[] = {
        {R"({"stage": 1.5})", "/stage"},
        {R"({"stage": 99999999999})", "/stage"},
        {R"({"mood": "Sleepy"})", "/mood"},
        {R"({"mood": 2})", "/mood"},
        {R"({"tint": "#12"})", "/tint"},
        {R"({"list": [1, "two"]})", "/list/1"},
        {R"({"inner": {"y": 1}})", "/inner/y"},
        {R"({"unknown": 1})", "/unknown"},
        // Numbers outside their field's type are refused, never wrapped, cut or made infinite.
        {R"({"stage": 18446744073709551615})", "/stage"},
        {R"({"stage": -2147483649})", "/stage"},
        {R"({"big": -1})", "/big"},
        {R"({"mood": 4294967299})", "/mood"},
        {R"({"mood": 18446744073709551615})", "/mood"},
        {R"({"speed": 1e39})", "/speed"},
        {R"({"speed": -1e39})", "/speed"},
        {R"({"list": [1, 18446744073709551615]})", "/list/1"},
    };
    for (const Case& c : cases) {
        Record r;
        try {
            FromJson(r, Json::parse(c.json));
            // Reached only when nothing was thrown. An exception of a type other than
            // FieldPathError is not caught below and fails the test as well.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const FieldPathError& e) {
            EXPECT_EQ(e.path(), c.path) << c.json << ": " << e.what();
        }
    }
}

TEST(FieldListTest, TableCellsParseByKind) {
    const auto& fields = FieldsOf<Record>();
    Record r;
    // Blanks around a number are accepted, whereas "12x" further down is refused instead of being
    // read as 12.
    fields.Find("stage")->parse(r, " 12 ");
    fields.Find("speed")->parse(r, "0.25");
    fields.Find("on")->parse(r, "TRUE");
    // An enum cell may hold a number, provided that an entry has it: 3 is Angry, but 1 lies in the
    // gap and throws below.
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

TEST(FieldListTest, TableCellsOutsideTheirTypeAreErrors) {
    struct Case {
        const char* field;
        const char* cell;
    };
    // Covers doubled signs and values just past a limit: 2147483648 is one above the largest
    // 32-bit int, 9223372036854775808 one above the largest signed 64-bit value, and
    // 18446744073709551616 one above the largest unsigned one. 1e39 still fits a double but not a
    // float, and 1e400 fits neither. In "0 1e39 0" a single bad component is enough to refuse the
    // whole vector.
    const Case cases[] = {
        {"stage", "+-5"}, {"stage", "-+5"}, {"stage", "++5"}, {"stage", "2147483648"}, {"stage", "9223372036854775808"},
        {"big", "-1"},    {"big", "+-1"},   {"big", "18446744073709551616"},
        {"speed", "+-1.5"}, {"speed", "1e39"}, {"speed", "-1e39"}, {"speed", "1e400"},
        {"where", "0 1e39 0"}, {"mood", "4294967299"}, {"mood", "+-3"},
    };
    const auto& fields = FieldsOf<Record>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- '" + c.cell + "'");
        Record r;
        EXPECT_THROW(fields.Find(c.field)->parse(r, c.cell), FieldError);
        // A refused cell must not leave a half-converted value behind, so these fields are
        // compared with their initial values after every case.
        EXPECT_EQ(r.stage, 1);
        EXPECT_EQ(r.big, 0u);
        EXPECT_FLOAT_EQ(r.speed, 2.5f);
        EXPECT_EQ(r.mood, Mood::Calm);
    }
    Record r;
    // One leading plus is allowed; only the doubled signs above are errors.
    fields.Find("stage")->parse(r, "+5");
    // The largest unsigned value must arrive digit for digit. Going through a double would round
    // it to 2^64, which no longer fits.
    fields.Find("big")->parse(r, "18446744073709551615");
    fields.Find("speed")->parse(r, "+1.5");
    EXPECT_EQ(r.stage, 5);
    EXPECT_EQ(r.big, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FLOAT_EQ(r.speed, 1.5f);
}

TEST(FieldListTest, TheWholeUnsignedRangeRoundTrips) {
    // 2^63 is the first value that a signed 64-bit integer cannot hold, so any detour through a
    // signed type would show there and at the maximum.
    for (const std::uint64_t big : {std::uint64_t{0}, std::uint64_t{1} << 63, std::numeric_limits<std::uint64_t>::max()}) {
        Record r;
        r.big = big;
        Record back;
        // Goes through dump and parse so that the written digits are tested too, not just the Json
        // value in memory.
        FromJson(back, Json::parse(ToJson(r).dump()));
        EXPECT_EQ(back.big, big);
    }
}

// Whatever is saved must load again: a value JSON cannot hold is refused when saving, naming
// the field, rather than written as null.
TEST(FieldListTest, SavingAValueThatIsNotAFiniteNumberIsAnErrorNamingTheField) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* field;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(Record&, float);
        float value;
    };
    // Components are named by their index from 0: y is the second of where, hence "where/1", and a
    // the fourth of tint, hence "tint/3".
    const Case cases[] = {
        {"speed", [](Record& r, float v) { r.speed = v; }, inf},
        {"speed", [](Record& r, float v) { r.speed = v; }, -inf},
        {"speed", [](Record& r, float v) { r.speed = v; }, nan},
        {"where/1", [](Record& r, float v) { r.where.y = v; }, nan},
        {"tint/3", [](Record& r, float v) { r.tint.a = v; }, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
        Record r;
        c.spoil(r, c.value);
        try {
            const Json j = ToJson(r);
            ADD_FAILURE() << "saved as " << j.dump();
        } catch (const FieldError& e) {
            // The closing quote is part of the search, so an error naming only "where" would not
            // pass for "where/1".
            EXPECT_NE(std::string(e.what()).find(std::string("field '") + c.field + "'"), std::string::npos) << e.what();
        }
    }
}

// JSON holds only UTF-8 text: other bytes (say, from a table saved in another encoding) are
// refused when saving, naming the field and where the text goes wrong, instead of the JSON
// library's own exception escaping every caller.
TEST(FieldListTest, TextThatIsNotUtf8IsRefusedWhenSavingAndFromATableCell) {
    struct Case {
        const char* text;
        // The offset of the first byte of the faulty sequence, not of the byte that breaks it: in
        // "\xE2\x28\xA1" the second byte is wrong, yet the fault is at 0.
        std::optional<std::size_t> fault;  // none: UTF-8
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"plain", std::nullopt},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8 \xF4\x8F\xBF\xBF", std::nullopt},  // up to U+10FFFF
        {"ab\xFF", 2},                    // no UTF-8 byte at all
        {"\xC0\x80", 0},                  // an overlong NUL
        {"x\xE0\x80\xAF", 1},              // an overlong '/'
        {"\xED\xA0\x80", 0},              // a surrogate
        {"\xF4\x90\x80\x80", 0},          // beyond U+10FFFF
        {"ok\xE2\x82", 2},                 // cut short at the end
        {"\xE2\x28\xA1", 0},              // a continuation byte missing
        {"\x80", 0},                       // a continuation byte alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(detail::Utf8Fault(c.text), c.fault);
        Record r;
        r.name = c.text;
        Record fromCell;
        // Tests whether there is a fault at all, not its value, so a fault at byte 0 still counts
        // as one.
        if (!c.fault) {
            Record back;
            FromJson(back, Json::parse(ToJson(r).dump()));
            EXPECT_EQ(back.name, c.text);
            FieldsOf<Record>().Find("name")->parse(fromCell, c.text);
            EXPECT_EQ(fromCell.name, c.text);
            continue;
        }
        const std::string where = "from its byte " + std::to_string(*c.fault) + " on";
        try {
            const Json j = ToJson(r);
            ADD_FAILURE() << "saved";
        } catch (const FieldError& e) {
            // On saving, the message has to name the field as well as the byte. For a cell, below,
            // just the byte position is checked.
            EXPECT_NE(std::string(e.what()).find("field 'name': the text is not UTF-8 " + where), std::string::npos)
                << e.what();
        }
        try {
            FieldsOf<Record>().Find("name")->parse(fromCell, c.text);
            ADD_FAILURE() << "read from a cell";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
        // The default name shows that the refused cell wrote nothing into the record.
        EXPECT_EQ(fromCell.name, "a");
    }
}

}  // namespace
