/*
 * Fills composite patterns such as "{0,8:F2}" in one scan from left to right. FormatString copies
 * literal text and parses each placeholder, and FormatArgument picks a formatter by the type the
 * argument was stored with. Apart from plain, D and X integers, a finite number becomes a Decimal,
 * a string of digits with a scale, so that rounding and layout work on decimal digits and not on
 * binary fractions. StandardNumber or CustomNumber then lays it out. The whole pattern is handed
 * down beside the single format so that an error can quote it.
 */
#include "game/framework/StringClassExtentions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace app_system {
namespace {

constexpr std::size_t kMaxNumber = 1000000;  // an index or alignment beyond this is a typo
constexpr int kMaxPrecision = 99;
constexpr std::size_t kPatternExcerpt = 48;

[[noreturn]] void BadPattern(std::string_view pattern, const std::string& why) {
    std::string shown(pattern.substr(0, kPatternExcerpt));
    if (pattern.size() > kPatternExcerpt) shown += "...";
    throw std::invalid_argument("FormatString: \"" + shown + "\": " + why);
}

// Reads a non-negative number at pattern[i]; moves i past it.
std::size_t ReadNumber(std::string_view pattern, std::size_t& i) {
    if (i >= pattern.size() || !std::isdigit(static_cast<unsigned char>(pattern[i])))
        BadPattern(pattern, "expected a number at offset " + std::to_string(i));
    std::size_t n = 0;
    while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) {
        n = n * 10 + static_cast<std::size_t>(pattern[i] - '0');
        // Checked after each digit, so n cannot overflow however long the run of digits is.
        if (n > kMaxNumber) BadPattern(pattern, "number too large at offset " + std::to_string(i));
        ++i;
    }
    return n;
}

void SkipSpaces(std::string_view pattern, std::size_t& i) {
    while (i < pattern.size() && pattern[i] == ' ') ++i;
}

// Characters, not bytes, so that padding lines up accented names.
std::size_t CharacterCount(std::string_view text) {
    // Leaves out UTF-8 continuation bytes, whose top bits are 10: an e with an acute accent is the
    // two bytes C3 A9 and counts once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A number as decimal digits, 0.d1d2d3... x 10^scale, without trailing zeros; no digits is zero
// (and zero is never negative, so a value rounded to zero shows no sign).
struct Decimal {
    // 123.45 is held as "12345" with scale 3, and 0.05 as "5" with scale -1.
    std::string digits;
    int scale = 0;
    bool negative = false;

    bool IsZero() const { return digits.empty(); }
    bool HasDigit(std::size_t at) const { return at < digits.size(); }
    // The digit at `at`, or the zero that stands there beyond the last one.
    char DigitAt(int at) const {
        return at >= 0 && HasDigit(static_cast<std::size_t>(at)) ? digits[static_cast<std::size_t>(at)] : '0';
    }

    // Restores the invariant after the digits change: no trailing zeros, and a number without
    // digits has scale 0 and no sign. The layout code relies on this form of zero.
    void Trim() {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        if (digits.empty()) {
            scale = 0;
            negative = false;
        }
    }

    // Keeps the first `count` digits, the next one rounding half up; with count < 0 even the
    // first digit is below the last place kept, so the number rounds to zero.
    void Round(int count) {
        if (count < 0) {
            digits.clear();
            Trim();
            return;
        }
        const auto keep = static_cast<std::size_t>(count);
        if (keep >= digits.size()) return;
        // A count of 0 still looks at the first digit: 0.6 has scale 0, keeps nothing, rounds up
        // and becomes "1" with scale 1, which is 1.
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        // The carry drops trailing nines instead of turning them into zeros. 9.96 kept to two
        // digits leaves "99", loses both and becomes "1" with the scale raised from 1 to 2, which
        // is 10.
        if (up) {
            while (!digits.empty() && digits.back() == '9') digits.pop_back();
            if (digits.empty()) {
                digits = "1";
                ++scale;
            } else {
                ++digits.back();
            }
        }
        Trim();
    }
};

Decimal FromInteger(unsigned long long magnitude, bool negative) {
    Decimal d;
    if (magnitude == 0) return d;
    d.digits = std::to_string(magnitude);
    // Taken before Trim shortens the digits: 1200 ends as "12" with scale 4.
    d.scale = static_cast<int>(d.digits.size());
    d.negative = negative;
    d.Trim();
    return d;
}

// From "d.ddde[+-]x" as printf and to_chars write it.
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal d;
    const std::size_t e = text.find_first_of("eE");
    for (const char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    std::size_t at = e + 1;
    const bool down = at < text.size() && text[at] == '-';
    // from_chars accepts no leading '+', so the sign is stepped over here and applied afterwards.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    int exponent = 0;
    std::from_chars(text.data() + at, text.data() + text.size(), exponent);
    // The text has one digit before its point while Decimal has none, hence the extra one:
    // "1.5e+02" becomes "15" with scale 3.
    d.scale = (down ? -exponent : exponent) + 1;
    d.negative = negative;
    d.Trim();
    return d;
}

// `magnitude` to `significant` digits.
Decimal FromFloating(double magnitude, bool negative, int significant) {
    char buffer[160];
    // "%.*e" counts the digits after the point, so one less than the significant digits is passed.
    // The callers ask for 17 at most, which the buffer holds easily.
    const int n = std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, magnitude);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(n)), negative);
}

// The fewest digits that read back as the same value of its type.
template <class F>
Decimal Shortest(F magnitude, bool negative) {
    // to_chars works on F itself, so 0.1f gives the single digit "1" and not the longer digits of
    // the same value widened to double.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), negative);
}

void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool plusSign) {
    out += letter;
    if (exponent < 0) out += '-';
    else if (plusSign) out += '+';
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    // The difference is held at 0 because a negative one would turn into a huge size_t. Exponent 5
    // with three digits and a plus sign gives "E+005".
    out.append(static_cast<std::size_t>(std::max(minDigits - static_cast<int>(digits.size()), 0)), '0');
    out += digits;
}

// The integer part (grouped in threes when asked) and `decimals` digits after the point.
std::string FixedText(const Decimal& d, int decimals, bool group) {
    std::string whole;
    for (int i = 0; i < d.scale; ++i) whole += d.DigitAt(i);
    // A scale of 0 or less leaves no integer digits, so a single zero stands in.
    if (whole.empty()) whole = "0";
    std::string out = d.negative ? "-" : "";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        out += whole[i];
        const std::size_t left = whole.size() - 1 - i;
        // A comma follows a digit when the count of digits still to come is a multiple of three:
        // in 1234567 after the 1 (six left) and after the 4 (three left).
        if (group && left > 0 && left % 3 == 0) out += ',';
    }
    if (decimals > 0) out += '.';
    // The position may be negative, where DigitAt gives zeros: 0.05 has scale -1, so two decimals
    // read positions -1 and 0 and give "05".
    for (int i = 0; i < decimals; ++i) out += d.DigitAt(d.scale + i);
    return out;
}

// d.ddd followed by the exponent.
std::string ExponentText(const Decimal& d, int decimals, char letter, int minExponentDigits) {
    std::string out = d.negative ? "-" : "";
    out += d.IsZero() ? '0' : d.digits[0];
    if (decimals > 0) out += '.';
    for (int i = 1; i <= decimals; ++i) out += d.DigitAt(i);
    // The scale puts the point before the first digit and the exponent puts it after, so the
    // exponent is one less. Zero has scale 0 and would show -1, so it is given exponent 0.
    AppendExponent(out, d.IsZero() ? 0 : d.scale - 1, letter, minExponentDigits, true);
    return out;
}

// Plain digits while the point stays within `maxDigits` of the first digit (and the number is
// not below 0.0001), an exponent otherwise.
std::string GeneralText(const Decimal& d, int maxDigits, char letter) {
    // 0.0001 has scale -3 and stays plain; 0.00001 has scale -4 and is written "1E-05".
    const bool scientific = d.scale > maxDigits || d.scale < -3;
    int point = scientific ? 1 : d.scale;
    std::string out = d.negative ? "-" : "";
    std::size_t at = 0;
    if (point > 0) {
        // Places beyond the stored digits are filled with zeros, so "12" with scale 4 comes out as
        // 1200.
        for (; point > 0; --point) out += d.HasDigit(at) ? d.digits[at++] : '0';
    } else {
        out += '0';
    }
    if (d.HasDigit(at) || point < 0) {
        out += '.';
        // A negative point counts the zeros between the point and the first digit: 0.0012 has
        // scale -2 and gets two.
        for (; point < 0; ++point) out += '0';
        out.append(d.digits, at);
    }
    if (scientific) AppendExponent(out, d.scale - 1, letter, 2, true);
    return out;
}

// A standard format: one letter and an optional precision ("F2", "x8", "N").
struct StandardFormat {
    char letter;
    int precision;  // -1: the format's default
};

// Returns nothing for an empty format, for one that does not start with a letter, and for a letter
// followed by something other than digits; the callers then treat the format as a custom pattern.
std::optional<StandardFormat> ParseStandard(std::string_view format, std::string_view pattern) {
    if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0]))) return std::nullopt;
    int precision = format.size() > 1 ? 0 : -1;
    for (const char c : format.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;  // a custom pattern
        precision = precision * 10 + (c - '0');
        // Checked after each digit, so the int stays below 1000 whatever the length. Leading zeros
        // do no harm: "F007" is a precision of 7.
        if (precision > kMaxPrecision)
            BadPattern(pattern, "precision of \"" + std::string(format.substr(0, 8)) + "\" above " +
                                    std::to_string(kMaxPrecision));
    }
    return StandardFormat{format[0], precision};
}

[[noreturn]] void BadFormat(std::string_view format, std::string_view pattern, const std::string& why) {
    BadPattern(pattern, "format \"" + std::string(format.substr(0, 16)) + "\" " + why);
}

// F, N, P, E and G, on a number already read to the digits its type holds.
std::string StandardNumber(Decimal d, StandardFormat f, int generalDigits, std::string_view format,
                           std::string_view pattern) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(f.letter)));
    switch (upper) {
    case 'F':
    case 'N': {
        const int decimals = f.precision < 0 ? 2 : f.precision;
        // Round counts from the first digit, so the scale is added to the decimals. 3.14159 with
        // F2 keeps 1 + 2 = 3 digits; 0.0001 has scale -3, which makes the count -1 and the result
        // zero.
        d.Round(d.scale + decimals);
        return FixedText(d, decimals, upper == 'N');
    }
    case 'P': {
        const int decimals = f.precision < 0 ? 2 : f.precision;
        // Multiplying by 100 is a shift of the scale: 0.256 becomes 25.6 and shows as "25.60 %".
        // Zero must keep scale 0, or FixedText would write two integer zeros.
        if (!d.IsZero()) d.scale += 2;
        d.Round(d.scale + decimals);
        return FixedText(d, decimals, true) + " %";
    }
    case 'E': {
        const int decimals = f.precision < 0 ? 6 : f.precision;
        d.Round(decimals + 1);
        return ExponentText(d, decimals, f.letter == 'e' ? 'e' : 'E', 3);
    }
    case 'G': {
        // A precision of 0 counts as none given, so "G0" behaves as "G".
        const int digits = f.precision <= 0 ? generalDigits : f.precision;
        d.Round(digits);
        return GeneralText(d, digits, f.letter == 'g' ? 'e' : 'E');
    }
    case 'C':
        BadFormat(format, pattern, "(currency) is not offered");
    default:
        BadFormat(format, pattern, "is no numeric format");
    }
}

// Where section `which` (0 positive, 1 negative, 2 zero) of a custom pattern starts; an absent
// or empty section is the first one.
std::size_t FindSection(std::string_view format, int which) {
    if (which == 0) return 0;
    for (std::size_t i = 0; i < format.size();) {
        const char ch = format[i++];
        if (ch == '\'' || ch == '"') {
            // Quoted text and, below, escaped characters are stepped over, so a ';' inside them
            // does not end a section.
            while (i < format.size() && format[i++] != ch) {
            }
        } else if (ch == '\\') {
            ++i;
        } else if (ch == ';' && --which == 0) {
            // In "0;;zero" section 1 is empty and falls back to the first one, while section 2
            // starts at the z.
            return i < format.size() && format[i] != ';' ? i : 0;
        }
    }
    return 0;
}

// Has to run before the passes over the format: they step over quotes and escapes without checking
// that each is complete, and CustomNumber reads the character after a backslash without a bounds
// test.
void CheckLiterals(std::string_view format, std::string_view pattern) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char ch = format[i];
        if (ch == '\\') {
            if (++i >= format.size()) BadFormat(format, pattern, "ends in a lone '\\'");
        } else if (ch == '\'' || ch == '"') {
            const std::size_t end = format.find(ch, i + 1);
            if (end == std::string_view::npos) BadFormat(format, pattern, std::string("has an unclosed ") + ch);
            // Jumping to the closing quote makes a backslash or the other kind of quote inside
            // plain text.
            i = end;
        }
    }
}

// What the first pass over one section of a custom pattern learns.
struct CustomLayout {
    int digitCount = 0;      // "0" and "#" placeholders
    int decimalPos = -1;     // placeholders before the point
    int firstZero = INT_MAX; // placeholders before the first "0"
    int lastZero = 0;        // placeholders up to and including the last "0"
    int scaleAdjust = 0;     // powers of ten from "%" and from commas before the point
    bool grouped = false;
    bool scientific = false;
};

// Measures one section, up to its ';' or the end, before anything is written. "#0.0#" gives
// firstZero 1, decimalPos 2, lastZero 3 and digitCount 4.
CustomLayout ReadLayout(std::string_view format, std::size_t section) {
    CustomLayout l;
    int commaPos = -1, commaCount = 0;
    for (std::size_t i = section; i < format.size() && format[i] != ';';) {
        const char ch = format[i++];
        switch (ch) {
        case '#': ++l.digitCount; break;
        case '0':
            if (l.firstZero == INT_MAX) l.firstZero = l.digitCount;
            l.lastZero = ++l.digitCount;
            break;
        case '.':
            if (l.decimalPos < 0) l.decimalPos = l.digitCount;
            break;
        case ',':
            if (l.digitCount > 0 && l.decimalPos < 0) {
                if (commaPos >= 0) {
                    // A comma at the same place as the last one adds a further division by 1000.
                    // One at a later place shows that the earlier comma stood between digits and
                    // so meant grouping.
                    if (commaPos == l.digitCount) {
                        ++commaCount;
                        break;
                    }
                    l.grouped = true;
                }
                commaPos = l.digitCount;
                commaCount = 1;
            }
            break;
        case '%': l.scaleAdjust += 2; break;
        case '\'':
        case '"':
            while (i < format.size() && format[i++] != ch) {
            }
            break;
        case '\\': ++i; break;
        case 'E':
        case 'e':
            // The letter is an exponent only if a zero follows, directly or after a sign;
            // otherwise it is literal text. The loop steps over the sign and the zeros so that
            // they are not counted as digit placeholders.
            if ((i < format.size() && format[i] == '0') ||
                (i + 1 < format.size() && (format[i] == '+' || format[i] == '-') && format[i + 1] == '0')) {
                while (++i < format.size() && format[i] == '0') {
                }
                l.scientific = true;
            }
            break;
        default: break;
        }
    }
    // Without a point in the pattern, the point is taken to stand after the last placeholder.
    if (l.decimalPos < 0) l.decimalPos = l.digitCount;
    if (commaPos >= 0) {
        // Only now is the place of the point known, so only now can the last run of commas be
        // judged. "0,," has two commas right before the point, which takes 6 off the scale and
        // shows 5000000 as "5".
        if (commaPos == l.decimalPos) l.scaleAdjust -= commaCount * 3;  // "0," is thousands
        else l.grouped = true;
    }
    return l;
}

std::string CustomNumber(Decimal d, std::string_view format, std::string_view pattern) {
    CheckLiterals(format, pattern);
    std::size_t section = FindSection(format, d.IsZero() ? 2 : d.negative ? 1 : 0);
    CustomLayout l = ReadLayout(format, section);
    if (!d.IsZero()) {
        d.scale += l.scaleAdjust;
        // A scientific pattern keeps one digit per placeholder. Otherwise the count is the integer
        // digits plus the places after the point: 3.14159 under "0.00" keeps 1 + 3 - 1 = 3.
        d.Round(l.scientific ? l.digitCount : d.scale + l.digitCount - l.decimalPos);
        // A number that rounds to zero takes the zero section.
        if (d.IsZero() && FindSection(format, 2) != section) {
            section = FindSection(format, 2);
            // The layout describes a single section, so a change of section needs a new one.
            l = ReadLayout(format, section);
        }
    }

    // firstDigit and lastDigit use the same count as digPos: 1 is the last integer place and 0 the
    // first decimal. "0000.00" gives 4 and -2, so zeros fill any empty place from 4 down to -1.
    const int firstDigit = l.firstZero < l.decimalPos ? l.decimalPos - l.firstZero : 0;
    const int lastDigit = l.lastZero > l.decimalPos ? l.decimalPos - l.lastZero : 0;
    int digPos = l.scientific ? l.decimalPos : std::max(d.scale, l.decimalPos);  // integer places left
    // Below 0 it counts the leading places that have no digit: 7 under "000" gives 1 - 3 = -2, so
    // two zeros come before the 7.
    int adjust = l.scientific ? 0 : d.scale - l.decimalPos;  // > 0: more digits than places
    std::size_t cur = 0;
    // A negative number gets a minus sign only in the first section. A section of its own supplies
    // its own marks: "0;(0)" shows -5 as "(5)".
    std::string out = d.negative && section == 0 ? "-" : "";
    auto separator = [&] {
        // Called before digPos is lowered, so it still counts the digit just written: the 1 of
        // 1234 has digPos 4, three places follow, and a comma goes in.
        if (l.grouped && digPos > 1 && (digPos - 1) % 3 == 0) out += ',';
    };
    bool decimalWritten = false;
    bool scientific = l.scientific;
    for (std::size_t i = section; i < format.size() && format[i] != ';';) {
        const char ch = format[i++];
        // 1234 under "0" has adjust 3, so 1, 2 and 3 are written here and the placeholder takes
        // the 4. The point starts this too, so ".0" shows 12.3 with its integer digits.
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // The digits that have no place of their own go where the first one is.
            for (; adjust > 0; --adjust, --digPos) {
                out += d.HasDigit(cur) ? d.digits[cur++] : '0';
                separator();
            }
        }
        switch (ch) {
        case '#':
        case '0': {
            char c = '\0';
            if (adjust < 0) {
                ++adjust;
                // Ahead of the number's first digit, a zero is written only from the first "0"
                // place on: "#00" shows 7 as "07".
                if (digPos <= firstDigit) c = '0';
            } else if (d.HasDigit(cur)) {
                c = d.digits[cur++];
            } else if (digPos > lastDigit) {
                // The stored digits have run out. Integer places still get zeros, since trailing
                // ones were trimmed, and decimal places get them up to the last "0": "0.0#" shows
                // 2 as "2.0".
                c = '0';
            }
            if (c != '\0') {
                out += c;
                separator();
            }
            // A placeholder uses up its place even when it writes nothing, which keeps digPos in
            // step with the pattern.
            --digPos;
            break;
        }
        case '.':
            // The point is written once, and only if a decimal will follow, either a "0" place or
            // a digit still left: "0.##" shows 5 as "5".
            if (digPos == 0 && !decimalWritten && (lastDigit < 0 || (l.decimalPos < l.digitCount && d.HasDigit(cur)))) {
                out += '.';
                decimalWritten = true;
            }
            break;
        case '%': out += '%'; break;
        case ',': break;
        case '\'':
        case '"':
            while (i < format.size() && format[i] != ch) out += format[i++];
            ++i;
            break;
        case '\\':
            out += format[i++];
            break;
        case 'E':
        case 'e': {
            const bool zero = i < format.size() && format[i] == '0';
            const bool sign = i + 1 < format.size() && (format[i] == '+' || format[i] == '-') && format[i + 1] == '0';
            if (scientific && (zero || sign)) {
                const bool plusSign = sign && format[i] == '+';
                int zeros = zero ? 1 : 0;
                while (++i < format.size() && format[i] == '0') ++zeros;
                // decimalPos digits stand before the point, so they come off the scale: 1234 under
                // "0.00e+0" has scale 4 and one such place, giving "1.23e+3".
                AppendExponent(out, d.IsZero() ? 0 : d.scale - l.decimalPos, ch, std::min(zeros, 10), plusSign);
                // The first exponent uses up the flag; a later one is copied as text.
                scientific = false;
            } else {
                // ReadLayout did not count zeros that follow such an exponent mark, so they are
                // copied here and must not reach the placeholder case.
                out += ch;
                if (i < format.size() && (format[i] == '+' || format[i] == '-')) out += format[i++];
                while (i < format.size() && format[i] == '0') out += format[i++];
            }
            break;
        }
        default: out += ch; break;
        }
    }
    return out;
}

// bits is the value's two's complement pattern cut to the width of its type and serves X alone;
// the other formats work from the magnitude and the sign.
std::string FormatInteger(unsigned long long magnitude, bool negative, unsigned long long bits, std::string_view format,
                          std::string_view pattern) {
    const Decimal d = FromInteger(magnitude, negative);
    if (format.empty()) return (negative ? "-" : "") + std::to_string(magnitude);
    const auto standard = ParseStandard(format, pattern);
    if (!standard) return CustomNumber(d, format, pattern);
    const int minDigits = std::max(standard->precision, 0);
    auto padded = [&](std::string digits) {
        // The precision is a minimum, so longer numbers are not cut. The sign is added outside and
        // not counted: D8 of -42 is "-00000042".
        digits.insert(0, static_cast<std::size_t>(std::max(minDigits - static_cast<int>(digits.size()), 0)), '0');
        return digits;
    };
    switch (standard->letter) {
    case 'D':
    case 'd': return (negative ? "-" : "") + padded(std::to_string(magnitude));
    case 'X':
    case 'x': {
        const char* digitSet = standard->letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        std::string hex;
        // The body runs before the test so that zero still gives one digit.
        do {
            hex.insert(hex.begin(), digitSet[bits & 0xF]);
            bits >>= 4;
        } while (bits != 0);
        return padded(hex);
    }
    case 'R':
    case 'r': BadFormat(format, pattern, "needs a floating-point argument");
    // The scale serves as the default precision of G: 12000 gets 5, which rules out both rounding
    // and an exponent. Zero has scale 0 and gets 1.
    default: return StandardNumber(d, *standard, std::max(d.scale, 1), format, pattern);  // "G": every digit
    }
}

template <class F>
std::string FormatFloating(F value, std::string_view format, std::string_view pattern) {
    constexpr bool kSingle = std::is_same_v<F, float>;
    constexpr int kHeld = kSingle ? 7 : 15;  // digits the type holds
    constexpr int kFull = kSingle ? 9 : 17;  // digits that tell every value apart
    // NaN and the infinities have no digits to lay out, so they return before the format is looked
    // at, and no format is rejected for them.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // This is also true for -0.0, but Trim clears the sign of a zero, so it shows as "0".
    const bool negative = std::signbit(value);
    const F magnitude = std::fabs(value);
    auto held = [&](int significant) { return FromFloating(static_cast<double>(magnitude), negative, significant); };
    auto shortest = [&] {
        const Decimal d = Shortest(magnitude, negative);
        // The plain form reaches at least as far as the digits the type holds: as a double, 1e14
        // has scale 15 and stays plain, while 1e15 has scale 16 and gets an exponent.
        return GeneralText(d, std::max(static_cast<int>(d.digits.size()), kHeld), 'E');
    };
    if (format.empty()) return shortest();
    const auto standard = ParseStandard(format, pattern);
    if (!standard) return CustomNumber(held(kHeld), format, pattern);
    switch (standard->letter) {
    case 'R':
    case 'r': return shortest();
    case 'G':
    case 'g':
        if (standard->precision <= 0) return shortest();
        // Only a precision above the held digits brings in the longer reading: a double 0.1 stays
        // 0.1 with G15 but is 0.10000000000000001 with G17.
        return StandardNumber(held(standard->precision > kHeld ? kFull : kHeld), *standard, kHeld, format, pattern);
    case 'E':
    case 'e':
        // E counts decimals, one less than the significant digits, hence >= here against > for G.
        // For a double, E14 needs 15 digits and E15 already needs 16.
        return StandardNumber(held(standard->precision >= kHeld ? kFull : kHeld), *standard, kHeld, format, pattern);
    case 'D':
    case 'd':
    case 'X':
    case 'x': BadFormat(format, pattern, "needs an integer argument");
    default: return StandardNumber(held(kHeld), *standard, kHeld, format, pattern);
    }
}

std::string FormatArgument(const StringClassExtentions::FormatArg& arg, std::string_view format,
                           std::string_view pattern) {
    if (const auto* text = std::get_if<std::string>(&arg)) return *text;
    if (const auto* flag = std::get_if<bool>(&arg)) return *flag ? "True" : "False";
    if (const auto* s = std::get_if<StringClassExtentions::SignedArg>(&arg)) {
        const bool negative = s->value < 0;
        // Negated as unsigned because the lowest long long has no positive counterpart.
        const unsigned long long magnitude =
            negative ? 0ull - static_cast<unsigned long long>(s->value) : static_cast<unsigned long long>(s->value);
        // Shifting a 64-bit value by 64 is undefined, so eight-byte types take the full mask. A
        // two-byte -1 gets the mask 0xFFFF and shows as "FFFF" with X.
        const unsigned long long mask = s->bytes >= 8 ? ~0ull : (1ull << (8 * s->bytes)) - 1;
        return FormatInteger(magnitude, negative, static_cast<unsigned long long>(s->value) & mask, format, pattern);
    }
    if (const auto* u = std::get_if<unsigned long long>(&arg)) return FormatInteger(*u, false, *u, format, pattern);
    if (const auto* f = std::get_if<float>(&arg)) return FormatFloating(*f, format, pattern);
    return FormatFloating(std::get<double>(arg), format, pattern);
}

}  // namespace

std::string StringClassExtentions::FormatString(std::string_view self, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(self.size());
    for (std::size_t i = 0; i < self.size();) {
        const char ch = self[i];
        // The brace that ends a placeholder is consumed further down, so one met here is either
        // half of a "}}" pair or an error.
        if (ch == '}') {
            if (i + 1 < self.size() && self[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            BadPattern(self, "unmatched '}' at offset " + std::to_string(i));
        }
        if (ch != '{') {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < self.size() && self[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        SkipSpaces(self, i);
        const std::size_t index = ReadNumber(self, i);
        SkipSpaces(self, i);
        long long width = 0;
        if (i < self.size() && self[i] == ',') {
            ++i;
            SkipSpaces(self, i);
            const bool left = i < self.size() && self[i] == '-';
            if (left) ++i;
            // The limit in ReadNumber keeps the width small enough to negate. The sign only picks
            // the side: negative puts the padding after the item.
            width = static_cast<long long>(ReadNumber(self, i));
            if (left) width = -width;
            SkipSpaces(self, i);
        }
        std::string_view format;
        if (i < self.size() && self[i] == ':') {
            // The format runs to the first '}', even a quoted one, and may not contain a '{'.
            const std::size_t start = ++i;
            while (i < self.size() && self[i] != '}') {
                if (self[i] == '{') BadPattern(self, "'{' inside a format at offset " + std::to_string(i));
                ++i;
            }
            format = self.substr(start, i - start);
        }
        // Also reached when other text follows the index, as in "{0 x}".
        if (i >= self.size() || self[i] != '}') BadPattern(self, "unclosed placeholder");
        ++i;
        if (index >= args.size())
            BadPattern(self, "placeholder {" + std::to_string(index) + "} has no argument (" +
                                 std::to_string(args.size()) + " given)");
        const std::string item = FormatArgument(args[index], format, self);
        const std::size_t length = CharacterCount(item);
        // The width is a minimum: an item that is already as long is written whole.
        const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
        if (width > 0 && length < pad) out.append(pad - length, ' ');
        out += item;
        if (width < 0 && length < pad) out.append(pad - length, ' ');
    }
    return out;
}

std::string StringClassExtentions::FormatSize(std::string_view message, int messageSize) {
    // The message is passed as an argument and not joined into the pattern, so braces in it are
    // kept as text.
    return FormatString("<size={0}>{1}</size>", messageSize, message);
}

std::string StringClassExtentions::FormatColor(std::string_view message, std::string_view colorCode) {
    return FormatString("<color={0}>{1}</color>", colorCode, message);
}

}  // namespace app_system
