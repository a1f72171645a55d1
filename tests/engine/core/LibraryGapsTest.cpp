// The browser build's bridge for floating-point to_chars and from_chars, held against the
// desktop's standard library, which has both: the same text out, the same value and end back.
#include "engine/core/LibraryGaps.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The reference text. Without a format, std::to_chars picks the shorter of fixed and scientific
// notation, which is not the same as asking for either one. It writes no terminating zero, so the
// string ends at r.ptr.
template <class F>
std::string StdText(F value, bool scientific) {
    char buffer[128];
    const auto r = scientific ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

template <class F>
std::string BridgeText(F value, bool scientific) {
    char buffer[128];
    const auto r = engine::library_gaps::ToChars(buffer, buffer + sizeof buffer, value, scientific);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

TEST(LibraryGapsTest, FloatsAndDoublesAreWrittenAsTheStandardLibraryWritesThem) {
    // Among these are a negative zero, whose sign must survive, the smallest double above zero
    // (5e-324), and 0.3f, which as a double needs many more digits than as a float.
    const double values[] = {0.0, -0.0, 1.0, 1.5, -2.25, 100.0, 0.1, 0.0001, 1e-5, 123456789.0, 1e20, 3.14159,
                             1.0 / 3, 2.0 / 3, 1e300, 5e-324, 9.5, 0.3f, 16777216.0, 0.015625};
    for (const double v : values) {
        for (const bool scientific : {false, true}) {
            EXPECT_EQ(BridgeText(v, scientific), StdText(v, scientific)) << v << (scientific ? " scientific" : "");
            // The same value again as a float, whose shortest text can differ. 1e300 is beyond a
            // float's range and is skipped.
            const float f = static_cast<float>(v);
            if (std::isfinite(f)) {
                EXPECT_EQ(BridgeText(f, scientific), StdText(f, scientific)) << f << (scientific ? " scientific" : "");
            }
        }
    }
}

TEST(LibraryGapsTest, TextIsReadAsTheStandardLibraryReadsIt) {
    const char* texts[] = {"1.5", "-2", ".5", "1e3", "1E-3", "0x10", "+1", " 1", "", "-", "abc", "1.5abc",
                           "inf", "-inf", "nan", "1e400", "-1e400", "123456789012345678901234567890", "3.4028235e38"};
    for (const std::string text : texts) {
        // None of the texts reads as -7, so finding it afterwards proves that nothing was written.
        double expected = -7, got = -7;
        const auto e = std::from_chars(text.data(), text.data() + text.size(), expected);
        const auto g = engine::library_gaps::FromChars(text.data(), text.data() + text.size(), got);
        EXPECT_EQ(g.ec, e.ec) << "'" << text << "'";
        // Where reading stops matters as much as the value: "1.5abc" ends after 3 characters, and
        // "0x10" reads as 0 and ends after 1.
        EXPECT_EQ(g.ptr - text.data(), e.ptr - text.data()) << "'" << text << "'";
        // NaN is unequal to itself, so for "nan" only the error code and the end are compared.
        if (e.ec == std::errc() && !std::isnan(expected)) {
            EXPECT_EQ(got, expected) << "'" << text << "'";
        }
        if (e.ec != std::errc()) {
            EXPECT_EQ(got, -7) << "'" << text << "': the value is left as it was";
        }
        // Floats have a narrower range, so they are read separately: "3.4028235e38" is right at
        // the top of it.
        float expectedF = -7, gotF = -7;
        const auto ef = std::from_chars(text.data(), text.data() + text.size(), expectedF);
        const auto gf = engine::library_gaps::FromChars(text.data(), text.data() + text.size(), gotF);
        EXPECT_EQ(gf.ec, ef.ec) << "'" << text << "' as a float";
        if (ef.ec == std::errc() && !std::isnan(expectedF)) {
            EXPECT_EQ(gotF, expectedF) << "'" << text << "' as a float";
        }
    }
}

}  // namespace
