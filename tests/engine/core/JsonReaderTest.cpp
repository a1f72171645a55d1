/*
 * Compares JsonReader::Parse with Json::parse on texts that both accept, then checks the faults it
 * reports by itself: too deep nesting, numbers out of range and broken syntax. FaultOf turns the
 * thrown FieldPathError into a path and a message, so the fault tests are plain tables.
 */
#include <gtest/gtest.h>

#include "engine/core/JsonReader.h"

using namespace engine;

namespace {

// Arrays(3) gives "[[[]]]", so the innermost array is empty and depth is the number of levels.
std::string Arrays(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

// The fault of reading `text`: its JSON path and message; both empty when it reads.
std::pair<std::string, std::string> FaultOf(const std::string& text) {
    try {
        JsonReader::Parse(text);
        // A fault in the outermost value has an empty path too, so it is the message that tells it
        // from a text that reads.
        return {};
    } catch (const FieldPathError& e) {
        return {e.path(), e.what()};
    }
}

TEST(JsonReaderTest, ReadsWhatTheLibraryReads) {
    // The key "a" appears twice on purpose: the reader must settle duplicates as the library does.
    const std::string text = R"({"b": [1, -2, 18446744073709551615, 0.5, "x", null, true, {}, []], "a": {"k": {"k": 1}}, "a": 2})";
    EXPECT_EQ(JsonReader::Parse(text), Json::parse(text));
    EXPECT_EQ(JsonReader::Parse("  7 "), Json(7));
    EXPECT_EQ(JsonReader::Parse(Arrays(JsonReader::kMaxDepth)), Json::parse(Arrays(JsonReader::kMaxDepth)));
}

TEST(JsonReaderTest, NestingOneLevelBeyondTheLimitIsRefused) {
    struct Case {
        const char* name;
        std::string text;
        const char* path;
    };
    // kMaxDepth objects around one empty object make kMaxDepth + 1 levels, and the innermost is
    // the one refused.
    const std::string deepObject = [] {
        std::string s;
        for (int i = 0; i < JsonReader::kMaxDepth; ++i) s += R"({"k":)";
        s += "{}";
        for (int i = 0; i < JsonReader::kMaxDepth; ++i) s += "}";
        return s;
    }();
    std::string objectPath;
    for (int i = 0; i < JsonReader::kMaxDepth; ++i) objectPath += "/k";
    // The outer object takes the first level, so the last of kMaxDepth arrays is one too deep.
    // With a limit of 3 its path would be /a/0/0, which is why the loop starts at 1. The 100,000
    // arrays share this path because reading stops at the first level beyond the limit.
    std::string arrayPath = "/a";
    for (int i = 1; i < JsonReader::kMaxDepth; ++i) arrayPath += "/0";
    const Case cases[] = {
        {"arrays", R"({"a": )" + Arrays(JsonReader::kMaxDepth) + "}", arrayPath.c_str()},
        {"objects", deepObject, objectPath.c_str()},
        {"100,000 arrays", R"({"a": )" + Arrays(100000) + "}", arrayPath.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [path, message] = FaultOf(c.text);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(message, "values nested deeper than " + std::to_string(JsonReader::kMaxDepth) + " levels");
    }
}

TEST(JsonReaderTest, FaultsCarryTheirPathAndAShortMessage) {
    struct Case {
        std::string text;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"1e400", "", "the number 1e400 is out of range"},
        {R"({"a": [0, {"b": -1e400}]})", "/a/1/b", "the number -1e400 is out of range"},
        {R"({"a": [1, 2, 3)" + std::string(5000, '0') + "]}", "/a/2", "the number 3000000000"},
        {R"({"a": [1, 2, tru]})", "/a/2", "not valid JSON"},
        {R"({"a": 1} x)", "", "not valid JSON"},
        {R"({"a": ")" + std::string(100000, 'z') + "\x01\"}", "/a", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const auto [path, message] = FaultOf(c.text);
        EXPECT_EQ(path, c.path);
        // Matches the start of the message only. With the size check below it shows that a number
        // of 5001 digits is cut short in the message.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message.substr(0, 300);
        EXPECT_LT(message.size(), 300u);
    }
}

}  // namespace
