/*
 * Pins the exact text returned by the signed-number, snake-case and delimiter helpers. Each case
 * passes literals to a static call and compares the result, so the tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "game/framework/StringUtil.h"

namespace {

using app_system::StringUtil;

TEST(StringUtilTest, ToSignedInt) {
    EXPECT_EQ(StringUtil::ToSigned(0), "+");
    EXPECT_EQ(StringUtil::ToSigned(-7), "-7");
    EXPECT_EQ(StringUtil::ToSigned(12), "+12");
    // The literal 2147483648 does not fit a 32-bit int, so the minimum is built by subtraction to
    // keep the argument an int.
    EXPECT_EQ(StringUtil::ToSigned(-2147483647 - 1), "-2147483648");
}

TEST(StringUtilTest, ToSignedFloat) {
    // Rounding to one decimal comes before the sign and zero trimming: 12.96 becomes 13.0, then
    // "+13", while -0.04 becomes zero and takes a plus.
    const std::pair<float, const char*> cases[] = {{2.0f, "+2"},   {0.5f, "+.5"}, {1.24f, "+1.2"}, {-3.0f, "-3"},
                                                   {0.0f, "+"},    {-0.04f, "+"}, {-0.5f, "-.5"},  {12.96f, "+13"},
                                                   {-1.26f, "-1.3"}};
    for (auto [value, text] : cases) EXPECT_EQ(StringUtil::ToSigned(value), text) << value;
}

TEST(StringUtilTest, SnakeCaseConversions) {
    EXPECT_EQ(StringUtil::SnakeToUpperCamel("hello_big_world", " "), "Hello Big World");
    EXPECT_EQ(StringUtil::SnakeToUpperCamel("hello_big_world", ""), "HelloBigWorld");
    EXPECT_EQ(StringUtil::SnakeToLowerCamel("hello_big_world"), "helloBigWorld");
    EXPECT_EQ(StringUtil::SnakeToUpperCamel("__a__b", ""), "AB");
    EXPECT_EQ(StringUtil::SnakeToLowerCamel("_foo"), "foo");
    // The first letter is two bytes in UTF-8, so C3 A9 must change as one character; the same
    // letter later in the word stays lower case.
    EXPECT_EQ(StringUtil::SnakeToUpperCamel("\xC3\xA9t\xC3\xA9_x", ""), "\xC3\x89t\xC3\xA9X")
        << "non-ASCII first letter";
    // Simple case mappings only: sharp s has no single upper-case letter, the dz digraph does.
    EXPECT_EQ(StringUtil::SnakeToUpperCamel("\xC3\x9F" "a_\xC7\x86", ""), "\xC3\x9F" "a\xC7\x84");
    // The first letter is actively lowered, not just left alone: C7 85 becomes C7 86.
    EXPECT_EQ(StringUtil::SnakeToLowerCamel("\xC7\x85_x"), "\xC7\x86X");
    EXPECT_EQ(StringUtil::SnakeToUpperCamel("", "-"), "");
    EXPECT_EQ(StringUtil::SnakeToLowerCamel(""), "");
}

TEST(StringUtilTest, TextOfUnderscoresOnlyIsAnError) {
    // Empty input returns empty, but underscores with no word between them throw.
    EXPECT_THROW(StringUtil::SnakeToUpperCamel("___", ""), std::invalid_argument);
    EXPECT_THROW(StringUtil::SnakeToLowerCamel("_"), std::invalid_argument);
}

TEST(StringUtilTest, TrimDelimiter) {
    EXPECT_EQ(StringUtil::TrimDelimiter("key=value", "="), "value");
    EXPECT_EQ(StringUtil::TrimDelimiter("key=value", ":"), "key=value");
    EXPECT_EQ(StringUtil::TrimDelimiter("a::b::c", "::"), "b::c") << "after the first occurrence";
    // An empty delimiter leaves the text whole, like one that is absent.
    EXPECT_EQ(StringUtil::TrimDelimiter("key=value", ""), "key=value");
}

}  // namespace
