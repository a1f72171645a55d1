/*
 * Checks that UnicodeUtil removes unwanted text elements from UTF-8 strings and reports whether a
 * string holds such an element. A table of cases runs each text through both calls; separate tests
 * cover normalisation to form C and the optional predicate, which marks further elements on top of
 * the built-in rule.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "game/framework/UnicodeUtil.h"

namespace {

using app_system::UnicodeUtil;

struct Case {
    // Becomes part of the gtest name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* text;
    const char* trimmed;
};

class UnicodeUtilTrimTest : public ::testing::TestWithParam<Case> {};

TEST_P(UnicodeUtilTrimTest, RemovesUnwantedElements) {
    const Case& c = GetParam();
    EXPECT_EQ(UnicodeUtil::TrimSurrogate(c.text), c.trimmed);
    // Comparing the input with the trimmed text gives the right answer because no case in the
    // table changes through normalisation alone.
    EXPECT_EQ(UnicodeUtil::IsContainSurrogate(c.text), std::string(c.text) != c.trimmed);
}

// Some literals are split before a letter such as b, because a hex escape takes in every hex digit
// that follows it and b is one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnicodeUtilTrimTest,
    ::testing::Values(Case{"PlainLettersAndDigits", "Abc 123", "Abc 123"},
                      Case{"OutsideTheBasicPlane", "a\xF0\x9F\x98\x80" "b", "ab"},           // U+1F600
                      Case{"SunAndDingbats", "x\xE2\x98\x80y\xE2\x9E\xBFz", "xyz"},         // U+2600, U+27BF
                      Case{"JustOutsideTheSymbolRange", "\xE2\x97\xBF\xE2\x9F\x80", "\xE2\x97\xBF\xE2\x9F\x80"},
                      Case{"PrecomposedAccentKept", "caf\xC3\xA9", "caf\xC3\xA9"},          // U+00E9
                      Case{"BaseWithCombiningMarkRemoved", "cafe\xCC\x81!", "caf!"},       // e + U+0301
                      Case{"LoneMarkRemoved", "\xCC\x81" "a", "a"},
                      Case{"EncodedLoneSurrogateRemoved", "a\xED\xA0\x80" "b", "ab"},   // U+D800
                      Case{"IllFormedBytesRemoved", "a\xFF" "b\xC3", "ab"},
                      Case{"LineBreaksKept", "a\r\nb\n", "a\r\nb\n"},
                      Case{"LetterBeforeAJoinerKept", "a\xE2\x80\x8D" "b", "a\xE2\x80\x8D" "b"},  // U+200D, no mark
                      Case{"KanjiKept", "\xE6\xBC\xA2\xE5\xAD\x97", "\xE6\xBC\xA2\xE5\xAD\x97"},
                      Case{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(UnicodeUtilTest, WantedElementsAreNormalisedToFormC) {
    // U+212B ANGSTROM SIGN is one code unit; its form C is U+00C5.
    EXPECT_EQ(UnicodeUtil::TrimSurrogate("\xE2\x84\xAB"), "\xC3\x85");
    // Normalising changes the bytes, but no element is removed, so the answer is still false.
    EXPECT_FALSE(UnicodeUtil::IsContainSurrogate("\xE2\x84\xAB"));
}

TEST(UnicodeUtilTest, AdditionalPredicateMarksMoreElements) {
    const UnicodeUtil::MatchDelegate noDigits = [](const std::string& e) {
        // The cast is needed because isdigit is undefined for negative values other than EOF,
        // which a plain char above 0x7F can have.
        return e.size() == 1 && std::isdigit(static_cast<unsigned char>(e[0]));
    };
    EXPECT_EQ(UnicodeUtil::TrimSurrogate("a1b2\xF0\x9F\x98\x80", noDigits), "ab");
    EXPECT_TRUE(UnicodeUtil::IsContainSurrogate("a1", noDigits));
    EXPECT_FALSE(UnicodeUtil::IsContainSurrogate("ab", noDigits));
}

TEST(UnicodeUtilTest, PredicateSeesEachElementAsUtf8) {
    std::vector<std::string> seen;
    // The two bytes of U+00E9 must arrive in one call, not two. Returning false marks nothing, so
    // the predicate just records.
    UnicodeUtil::TrimSurrogate("a\xC3\xA9", [&](const std::string& e) {
        seen.push_back(e);
        return false;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "\xC3\xA9"}));
}

}  // namespace
