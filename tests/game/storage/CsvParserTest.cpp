/*
 * Checks how CSV text becomes typed records: Parse finds a column for each declared field by its
 * header name, then reads the lines after the header into records that start from the struct's
 * defaults. The tests keep three kinds of failure apart. A bad cell is logged and leaves the
 * default, a missing column or a table without data gives none, and a line with too few cells
 * throws. A LogCapture made before the call collects what Parse logs.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/storage/CsvParser.h"
#include "game/storage/JsonUtil.h"

using app_system::CsvError;
using app_system::CsvParser;
using engine::LogCapture;
using engine::LogLevel;

namespace csv_test {
enum class Fruit { Apple = 1, Pear = 5 };
}
// A specialization must stand in a namespace that encloses engine, so csv_test is closed here and
// reopened for Item, which needs the table to read its fruit field.
template <>
struct engine::EnumTable<csv_test::Fruit> {
    static constexpr EnumEntry<csv_test::Fruit> entries[] = {{"Apple", csv_test::Fruit::Apple},
                                                              {"Pear", csv_test::Fruit::Pear}};
};

namespace csv_test {
// Defaults such as -1 and 0.5 differ from zero, so a field left alone can be told from one that
// was read as 0.
struct Item {
    int id = -1;
    std::string name = "unnamed";
    Fruit fruit = Fruit::Apple;
    float price = 0.5f;
    bool sold = false;
    static void DeclareFields(engine::FieldList<Item>& f) {
        f.Add("id", &Item::id).Add("name", &Item::name).Add("fruit", &Item::fruit).Add("price", &Item::price).Add("sold", &Item::sold);
    }
};
}  // namespace csv_test

namespace {

using csv_test::Fruit;
using csv_test::Item;

TEST(CsvParserTest, ReadsRecordsAfterANoteLineAndTheHeader) {
    LogCapture log;
    // The note line matches no field name, so the search goes on to the second line, whose columns
    // stand in another order than the fields. The data lines end in LF, CR and LF to cover more
    // than one line ending. Fruits are read by name or by number: 5 is Pear.
    const auto items = CsvParser::Parse<Item>(
        "Price list, spring\r\n"
        "sold,price,fruit,name,id\r\n"
        "TRUE,1.25,Pear,pear one,1\n"
        "false,2,1,, 2\r"
        "true,3,5,with space ,3\n");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[0].id, 1);
    EXPECT_EQ((*items)[0].name, "pear one");
    EXPECT_EQ((*items)[0].fruit, Fruit::Pear);
    EXPECT_FLOAT_EQ((*items)[0].price, 1.25f);
    EXPECT_TRUE((*items)[0].sold);
    EXPECT_EQ((*items)[1].id, 2);
    EXPECT_EQ((*items)[1].name, "unnamed");  // empty cell: the default
    EXPECT_EQ((*items)[1].fruit, Fruit::Apple);
    EXPECT_EQ((*items)[2].name, "with space ");  // cells are not trimmed
    EXPECT_EQ((*items)[2].fruit, Fruit::Pear);
    EXPECT_TRUE(log.entries().empty());
}

TEST(CsvParserTest, ABadCellIsLoggedAndTheRestOfTheLineIsRead) {
    LogCapture log;
    const auto items = CsvParser::Parse<Item>("id,name,fruit,price,sold\n7,kiwi,Banana,x,true\n");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    const Item& item = (*items)[0];
    EXPECT_EQ(item.id, 7);
    EXPECT_EQ(item.name, "kiwi");
    EXPECT_EQ(item.fruit, Fruit::Apple);
    EXPECT_FLOAT_EQ(item.price, 0.5f);
    EXPECT_TRUE(item.sold);
    // One error for Banana and one for x; the good cells around them still count.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Invalid Column Value: Item.fruit\n[no member is named 'Banana']"));
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "Invalid Column Value: Item.price\n["));
}

TEST(CsvParserTest, ANumberWithTwoSignsOrOutOfRangeIsABadCell) {
    struct Case {
        const char* line;
        const char* field;
    };
    // Each line has one bad cell. Cut to 32 bits, 4294967296 would become 0 and 4294967297 would
    // become 1, a valid Apple, so the error count is what exposes a wrapped fruit. 1e39 fits a
    // double but not a float.
    const Case cases[] = {
        {"+-5,kiwi,Apple,1,true", "id"},
        {"-+5,kiwi,Apple,1,true", "id"},
        {"4294967296,kiwi,Apple,1,true", "id"},
        {"5,kiwi,Apple,+-1.5,true", "price"},
        {"5,kiwi,Apple,1e39,true", "price"},
        {"5,kiwi,4294967297,1,true", "fruit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        const auto items = CsvParser::Parse<Item>(std::string("id,name,fruit,price,sold\n") + c.line + "\n");
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), 1u);
        const Item& item = (*items)[0];
        EXPECT_EQ(item.name, "kiwi");
        EXPECT_TRUE(item.sold);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, std::string("Invalid Column Value: Item.") + c.field + "\n["));
    }
}

// A table saved in another encoding (Latin-1, say) must not give records that cannot be saved.
TEST(CsvParserTest, TextThatIsNotUtf8IsABadCellAndTheRecordStillSaves) {
    LogCapture log;
    // In UTF-8, E9 opens a three-byte sequence, which the end of the cell cuts short. The bytes of
    // "caf" are 0 to 2, hence byte 3 in the message.
    const auto items = CsvParser::Parse<Item>("id,name,fruit,price,sold\n3,caf\xE9,Pear,1,true\n");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    const Item& item = (*items)[0];
    EXPECT_EQ(item.name, "unnamed");
    EXPECT_EQ(item.fruit, Fruit::Pear);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Invalid Column Value: Item.name\n[the text is not UTF-8 from its byte 3 on]"));
    EXPECT_EQ(app_system::JsonUtil::GetDeserialize<Item>(app_system::JsonUtil::GetSerialize(item)).name, "unnamed");
}

TEST(CsvParserTest, NothingToReadGivesNone) {
    LogCapture log;
    EXPECT_EQ(CsvParser::Parse<Item>(""), std::nullopt);
    EXPECT_EQ(CsvParser::Parse<Item>("id,name,fruit,price,sold"), std::nullopt);
    EXPECT_EQ(CsvParser::Parse<Item>("id,name,fruit,price,sold\r\n"), std::nullopt);
    EXPECT_TRUE(log.entries().empty());
}

TEST(CsvParserTest, AMissingColumnIsLoggedAndGivesNone) {
    LogCapture log;
    // " name" does not match the field "name".
    EXPECT_EQ(CsvParser::Parse<Item>("id, name,fruit,price,sold\n1,a,Apple,1,true\n"), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Invalid Column Name: Item.name"));
}

TEST(CsvParserTest, AColumnIsSearchedForOnLaterLines) {
    // " name" does not match, so the search for "name" moves on to the next line, which then
    // holds the remaining columns too; data starts after it.
    const auto items = CsvParser::Parse<Item>("id, name\nkey,name,fruit,price,sold\n4,pear,Pear,1,true\n");
    // The id column keeps index 0 from the first line, although the second line calls that column
    // "key"; the 4 is read from there.
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].id, 4);  // its column came from the first line
    EXPECT_EQ((*items)[0].name, "pear");
    EXPECT_EQ((*items)[0].fruit, Fruit::Pear);
}

TEST(CsvParserTest, ALineTooShortForAColumnReachesTheCaller) {
    // The data line has cells 0 and 1, while fruit needs cell 2. Unlike a bad cell, this ends the
    // whole parse.
    EXPECT_THROW(CsvParser::Parse<Item>("id,name,fruit,price,sold\n1,a\n"), CsvError);
}

}  // namespace
