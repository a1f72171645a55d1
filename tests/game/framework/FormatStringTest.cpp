/*
 * Checks FormatString row by row: alignment, standard and custom number formats, arguments that
 * are not numbers, and malformed patterns. With binds a row's arguments and returns a function of
 * the pattern, so rows with different argument types fit in one vector of Case. Check runs such a
 * vector and compares the text, while the tests for errors catch invalid_argument and look for the
 * pattern in its message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "game/framework/StringClassExtentions.h"

namespace {

using app_system::StringClassExtentions;

// One row: a pattern, how to format it (the row's arguments, typed), and the text it must give.
struct Case {
    const char* pattern;
    // The argument types are hidden in here, so an int row and a float row have the same type.
    std::function<std::string(const char*)> format;
    const char* expected;
};

// Arguments are copied with their own types, which the results depend on: -1 in hexadecimal has
// eight digits as an int and sixteen as a long long.
template <class... A>
std::function<std::string(const char*)> With(A... args) {
    return [=](const char* pattern) { return StringClassExtentions::FormatString(pattern, args...); };
}

void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Caught per row, so a row that throws is reported and the rows after it still run.
        try {
            EXPECT_EQ(c.format(c.pattern), c.expected);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw: " << e.what();
        }
    }
}

TEST(FormatStringTest, AlignmentAppliesToTheFormattedItem) {
    // The format comes first and the width after it: 3.14159 with F1 is 3.1, and a width of 6 adds
    // three spaces. A width too small for the text cuts nothing, as abcdef in 3 shows.
    Check({
        {"{0,5}", With(42), "   42"},
        {"{0,-5}|", With(42), "42   |"},
        {"[{0,6:F1}]", With(3.14159), "[   3.1]"},
        {"[{0,-8:N0}]", With(12345), "[12,345  ]"},
        {"{0,3}", With("abcdef"), "abcdef"},
        {"{{{0:00}}}", With(7), "{07}"},
        {"{0 , 4 :D2}", With(7), "  07"},
        {"[{0,4}]", With("\xC3\xA9"), "[   \xC3\xA9]"},  // counted in characters, not bytes
    });
}

TEST(FormatStringTest, StandardFormatsOfIntegers) {
    // D pads the digits without counting the sign, so -5 with d3 is -005. LLONG_MIN has no
    // positive counterpart in its type, so negating it to print the digits would overflow. E
    // writes three exponent digits here and G two: 1.23E+004 and 1.23E+04.
    Check({
        {"{0:D}", With(42), "42"},
        {"{0:D4}", With(42), "0042"},
        {"{0:d3}", With(-5), "-005"},
        {"{0:D2}", With(12345), "12345"},
        {"{0:X}", With(255), "FF"},
        {"{0:x2}", With(10), "0a"},
        {"{0:x2}", With(static_cast<unsigned char>(0xAB)), "ab"},
        {"{0:X8}", With(0xBEEF), "0000BEEF"},
        {"{0:X}", With(-1), "FFFFFFFF"},  // the argument's own width
        {"{0:x}", With(static_cast<short>(-2)), "fffe"},
        {"{0:X}", With(-1LL), "FFFFFFFFFFFFFFFF"},
        {"{0}", With(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {"{0:N0}", With(LLONG_MIN), "-9,223,372,036,854,775,808"},
        {"{0:F}", With(5), "5.00"},
        {"{0:F1}", With(-5), "-5.0"},
        {"{0:N}", With(1234567), "1,234,567.00"},
        {"{0:P0}", With(1), "100 %"},
        {"{0:E2}", With(12345), "1.23E+004"},
        {"{0:G3}", With(12345), "1.23E+04"},
        {"{0:G}", With(12345), "12345"},
    });
}

TEST(FormatStringTest, StandardFormatsOfFloatingPoint) {
    // The double 1.005 is stored slightly below that value, so rounding the stored number would
    // give 1.00. A carry comes before grouping: 999.5 with N0 is 1,000. P multiplies by 100 before
    // rounding: 0.0051 is 0.51, shown as 1 %.
    Check({
        {"{0:F}", With(3.14159), "3.14"},
        {"{0:F1}", With(2.25), "2.3"},  // halves go away from zero
        {"{0:F0}", With(2.5), "3"},
        {"{0:F0}", With(-2.5), "-3"},
        {"{0:F0}", With(0.5), "1"},
        {"{0:F2}", With(1.005), "1.01"},  // rounded as written, not as stored
        {"{0:F2}", With(2.675f), "2.68"},
        {"{0:F1}", With(0.15f), "0.2"},
        {"{0:F3}", With(1.0f), "1.000"},
        {"{0:F2}", With(-0.001), "0.00"},  // no sign on a shown zero
        {"{0:f4}", With(1e-5), "0.0000"},
        {"{0:N2}", With(1234567.891), "1,234,567.89"},
        {"{0:N1}", With(-1234.56), "-1,234.6"},
        {"{0:N0}", With(999.5), "1,000"},
        {"{0:P}", With(0.125), "12.50 %"},
        {"{0:P1}", With(-0.5f), "-50.0 %"},
        {"{0:p0}", With(0.0051), "1 %"},
        {"{0:E}", With(1234.5678), "1.234568E+003"},
        {"{0:e2}", With(0.000123), "1.23e-004"},
        {"{0:E1}", With(0.0), "0.0E+000"},
        {"{0:G3}", With(1234.5), "1.23E+03"},
        {"{0:G4}", With(0.00001234), "1.234E-05"},
        {"{0:g2}", With(0.5), "0.5"},
        {"{0:R}", With(0.1f), "0.1"},
        {"{0}", With(0.1 + 0.2), "0.30000000000000004"},
        {"{0}", With(1e15), "1E+15"},
        {"{0}", With(1e-5), "1E-05"},
        {"{0}", With(1e7f), "1E+07"},
        {"{0}", With(123456.75f), "123456.75"},
        {"{0}", With(-0.0), "0"},
        {"{0:F2}", With(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {"{0}", With(std::numeric_limits<float>::infinity()), "Infinity"},
        {"{0:N0}", With(-std::numeric_limits<double>::infinity()), "-Infinity"},
    });
}

TEST(FormatStringTest, CustomDigitPatterns) {
    // A 0 prints a digit even where # drops it: 0.5 is 0.50 with 0.00 and .5 with #.##. Two commas
    // divide by a million, so 1234567890 becomes 1234.57 and then 1235. Sections serve positive,
    // negative and zero, and the negative one adds no minus of its own, hence (12). The choice
    // uses the rounded value: -0.04 to one decimal is zero, which with two sections takes the
    // first and prints a bare +.
    Check({
        {"{0:00}", With(5), "05"},
        {"{0:00}", With(123), "123"},
        {"{0:000}", With(-7), "-007"},
        {"{0:000}", With(12.7), "013"},
        {"{0:0.0}", With(3.14159), "3.1"},
        {"{0:0.0}", With(-0.0098), "0.0"},  // below half the last place: no rounding up
        {"{0:0.00}", With(0.5), "0.50"},
        {"{0:0.00}", With(1.005), "1.01"},
        {"{0:00.00}", With(-3.5f), "-03.50"},
        {"{0:#.##}", With(0.5), ".5"},
        {"{0:#.##}", With(2.0), "2"},
        {"[{0:#}]", With(0), "[]"},
        {"{0:0.#}", With(0), "0"},
        {"{0:#,##0}", With(1234567), "1,234,567"},
        {"{0:#,##0.00}", With(1234.5), "1,234.50"},
        {"{0:#,##0}", With(5), "5"},
        {"{0:0,,}", With(1234567890), "1235"},  // a comma before the point divides by 1000
        {"{0:0%}", With(0.256), "26%"},
        {"{0:0.0 %}", With(0.256f), "25.6 %"},
        {"{0:'#'0}", With(7), "#7"},
        {"{0:\"Lv.\"0}", With(3), "Lv.3"},
        {"{0:\\#0}", With(7), "#7"},
        {"{0:0 pts}", With(12), "12 pts"},
        {"{0:0.00E+00}", With(1234.5), "1.23E+03"},
        {"{0:0.0e0}", With(0.00012), "1.2e-4"},
        {"{0:0;(0);zero}", With(-12), "(12)"},
        {"{0:0;(0);zero}", With(0), "zero"},
        {"{0:0.0;(0.0);zero}", With(0.04), "zero"},  // zero once rounded
        {"{0:0;;zero}", With(-3), "-3"},             // an empty section falls back to the first
        // The signed patterns of the text utilities.
        {"{0:+#;-#}", With(5), "+5"},
        {"{0:+#;-#}", With(-5), "-5"},
        {"{0:+#;-#}", With(0), "+"},
        {"{0:+#.#;-#.#}", With(0.5f), "+.5"},
        {"{0:+#.#;-#.#}", With(1.24f), "+1.2"},
        {"{0:+#.#;-#.#}", With(-3.0f), "-3"},
        {"{0:+#.#;-#.#}", With(-0.04f), "+"},
        {"{0:+#.#;-#.#}", With(-0.0098f), "+"},
        {"{0:+#.#;-#.#}", With(12.96f), "+13"},
    });
}

TEST(FormatStringTest, FormatsApplyToNumbersOnly) {
    // The format part is ignored for text, bools and chars, so even Q, refused for a number,
    // passes here. The width still counts: ab in 6 gets four spaces.
    Check({
        {"{0:N2}", With("only"), "only"},
        {"{0:X}", With(std::string("ff")), "ff"},
        {"{0:Q}", With("text"), "text"},
        {"{0:D3}", With(true), "True"},
        {"{0:00}", With('c'), "c"},
        {"{0,6:F1}", With("ab"), "    ab"},
        {"{0:F1} {1} {0:00}", With(2, "x"), "2.0 x 02"},
    });
}

TEST(FormatStringTest, MalformedPatternsAreErrorsNamingThePattern) {
    // The expected text is empty because these rows must throw before giving one. D and X refuse
    // floating-point arguments, so 2.5 and 1.5f fail.
    const std::vector<Case> cases = {
        {"{0:F1", With(1), ""},      {"{0:{1}}", With(1, 2), ""},  {"{0:Q}", With(5), ""},
        {"{0:D2}", With(2.5), ""},   {"{0:X}", With(1.5f), ""},    {"{0:F100}", With(1), ""},
        {"{0:'abc}", With(1), ""},   {"{0:0\\}", With(1), ""},     {"{0,}", With(1), ""},
        {"{0,x}", With(1), ""},      {"{-1}", With(1), ""},        {"{0,1000001}", With(1), ""},
        {"{0:C}", With(1), ""},  // currency is not offered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        try {
            c.format(c.pattern);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.pattern), std::string::npos) << e.what();
        }
    }
}

TEST(FormatStringTest, AnErrorQuotesOnlyTheStartOfALongPattern) {
    // These are 507 characters, in which {0} is valid and {1} has no argument. A message under 200
    // can't hold them all, yet it must show the start and the {1} at the far end.
    const std::string pattern = "{0:" + std::string(500, '#') + "}{1}";
    try {
        StringClassExtentions::FormatString(pattern, 1);
        FAIL() << "accepted a missing argument";
    } catch (const std::invalid_argument& e) {
        const std::string what = e.what();
        EXPECT_LT(what.size(), 200u) << what;
        EXPECT_NE(what.find("{0:###"), std::string::npos) << what;
        EXPECT_NE(what.find("{1}"), std::string::npos) << "names the item at fault: " << what;
    }
}

}  // namespace
