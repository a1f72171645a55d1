/*
 * Reads date texts, converts Unix seconds to local time and renders JSON values as indented text.
 * FromDateTime moves one DateReader from left to right, checks the ranges, then uses mktime for a
 * text without a zone and timegm for one with a zone. Timestamp counts milliseconds, while the two
 * conversions work in seconds.
 */
#include "game/storage/TimestampUtil.h"

#include <cctype>
#include <ctime>
#include <stdexcept>

namespace app_system {
namespace {

// A cursor that only moves forward: Accept takes one matching character or stays where it is,
// Number throws if a digit is missing. It keeps a view, so the text must outlive the reader.
class DateReader {
public:
    explicit DateReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }
    bool Accept(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // The end reads as '\0', so a caller may peek without asking AtEnd first.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    // Exactly `digits` decimal digits.
    int Number(int digits) {
        int v = 0;
        for (int i = 0; i < digits; ++i) {
            // The cast is needed because isdigit is undefined for negative values, which a plain
            // char can hold for non-ASCII bytes.
            if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) Fail();
            v = v * 10 + (text_[pos_++] - '0');
        }
        return v;
    }
    void SkipDigits() {
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    [[noreturn]] void Fail() const {
        throw std::invalid_argument("'" + std::string(text_) +
                                    "' is not a date and time (YYYY-MM-DD HH:MM:SS, optionally with Z or +HH:MM)");
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// `m` must be 1 to 12, as it indexes the table.
int DaysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::int64_t TimestampUtil::Timestamp() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now() - system_clock::time_point{}).count();
}

std::int64_t TimestampUtil::FromDateTime(std::string_view dateTimeString) {
    DateReader r(dateTimeString);
    std::tm tm{};
    const int year = r.Number(4);
    // Remembered so that both separators must agree: "2024-05/01" fails at the second one.
    const char separator = r.Peek();
    if (!r.Accept('-') && !r.Accept('/')) r.Fail();
    const int month = r.Number(2);
    if (!r.Accept(separator)) r.Fail();
    const int day = r.Number(2);
    int hour = 0, minute = 0, second = 0;
    if (r.Accept(' ') || r.Accept('T')) {
        hour = r.Number(2);
        if (!r.Accept(':')) r.Fail();
        minute = r.Number(2);
        if (r.Accept(':')) {
            second = r.Number(2);
            if (r.Accept('.')) {
                // Requires at least one digit after the dot.
                r.Number(1);
                r.SkipDigits();  // the fraction is cut off
            }
        }
    }
    // The month is tested before DaysIn uses it as an index. The day check matters because mktime
    // and timegm would turn 2023-02-30 into 2 March instead of refusing it.
    if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour > 23 || minute > 59 || second > 59)
        r.Fail();
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;

    if (r.AtEnd()) {
        tm.tm_isdst = -1;  // local time, daylight saving as the zone says for that day
        const std::time_t t = std::mktime(&tm);
        if (t == static_cast<std::time_t>(-1) && !(tm.tm_year == 69 && tm.tm_mon == 11 && tm.tm_mday == 31)) r.Fail();
        return static_cast<std::int64_t>(t);
    }
    int offsetSeconds = 0;
    if (!r.Accept('Z')) {
        // Read before Accept moves past it, since the sign is needed again below.
        const char sign = r.Peek();
        if (!r.Accept('+') && !r.Accept('-')) r.Fail();
        const int oh = r.Number(2);
        // The result is ignored because the colon is optional: "+05:30" and "+0530" read alike.
        r.Accept(':');
        const int om = r.Number(2);
        if (oh > 23 || om > 59) r.Fail();
        offsetSeconds = (sign == '-' ? -1 : 1) * (oh * 3600 + om * 60);
    }
    if (!r.AtEnd()) r.Fail();
    // "+05:30" gives 19800 seconds, and subtracting them turns 12:00 at that offset into 06:30
    // UTC.
    return static_cast<std::int64_t>(timegm(&tm)) - offsetSeconds;
}

std::chrono::local_seconds TimestampUtil::FromUnixTime(std::int64_t unixTimeLong) {
    using namespace std::chrono;
    const std::time_t t = static_cast<std::time_t>(unixTimeLong);
    std::tm local{};
    // localtime_r returns null when the year does not fit into tm_year.
    if (!localtime_r(&t, &local)) throw std::out_of_range("Unix time " + std::to_string(unixTimeLong) + " is out of range");
    const year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    return local_days{date} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

// Strings lose their JSON quotes, booleans are capitalised, and the rest, including arrays and
// null, stays JSON on one line.
std::string TimestampUtil::PlainText(const engine::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    return value.dump();
}

// `text` is the output so far, handed through the recursion and returned longer; each level
// indents by four more spaces.
std::string TimestampUtil::DumpValue(const engine::Json& value, const std::string& space, std::string text) {
    // Nested values have no field list here: their JSON members stand in for fields.
    text += space + "{\n";
    const std::string inner = space + "    ";
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it->is_object()) text = DumpValue(*it, inner, text + inner + it.key() + " => \n");
            else text += inner + it.key() + " => " + PlainText(*it) + "\n";
        }
    } else {
        text += inner + PlainText(value) + "\n";
    }
    return text + space + "}\n";
}

}  // namespace app_system
