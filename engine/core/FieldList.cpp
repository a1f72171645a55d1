/*
 * Reads numbers, booleans, colours and vectors out of JSON values or table cells, and words the
 * FieldErrors thrown when they do not fit. The text parsers work on a trimmed copy and accept it
 * only when the whole of it is consumed, so trailing characters are an error. Range checks come
 * after parsing, which keeps "not a number at all" apart from "too large for the field". A
 * separate check walks a finished record for values that JSON text could not carry. There is no
 * shared state; the functions report failure by throwing.
 */
#include "engine/core/FieldList.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {
namespace detail {

// The limit counts bytes, and the dots come on top of it. With max 48 and a three-byte character
// at bytes 47 to 49, text[48] is a continuation byte, so cut steps back to 47 and the whole
// character is dropped.
std::string Excerpt(std::string_view text, std::size_t max) {
    if (text.size() <= max) return std::string(text);
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 sequence
    return std::string(text.substr(0, cut)) + "...";
}

namespace {
constexpr std::size_t kExcerpt = 48;

// The replace handler matters because dump() throws on invalid UTF-8 by default, which would hide
// the error being reported.
std::string Dump(const Json& scalar) { return scalar.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Writes `value` into `out` only as far as an excerpt reaches, so a huge or deeply nested value
// costs no more than its first characters.
void Sketch(const Json& value, std::string& out) {
    if (out.size() > kExcerpt) return;
    if (!value.is_structured()) {
        // Keeps one byte more than the excerpt holds, so that Excerpt sees an overlong text and
        // adds its dots. A character split here lies at the end, where Excerpt cuts it off.
        out += Dump(value).substr(0, kExcerpt + 1);
        return;
    }
    out += value.is_array() ? "[" : "{";
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= kExcerpt; ++it, first = false) {
        if (!first) out += ",";
        if (value.is_object()) out += Dump(Json(it.key())).substr(0, kExcerpt + 1) + ":";
        Sketch(*it, out);
    }
    // Once the limit is passed the closing bracket would be cut away anyway, so it is left out.
    if (out.size() <= kExcerpt) out += value.is_array() ? "]" : "}";
}
}  // namespace

std::string ExcerptOf(const Json& value) {
    std::string out;
    Sketch(value, out);
    return Excerpt(out, kExcerpt);
}

void ThrowType(const char* expected, const Json& got) {
    throw FieldError(std::string("expected ") + expected + ", found " + ExcerptOf(got));
}

void ThrowOutOfRange(const std::string& value, const std::string& min, const std::string& max) {
    throw FieldError(value + " is out of range (" + min + " to " + max + ")");
}

// Assumes a range symmetric about zero, as floating types have. For a float field 1e39 reads
// "1e+39 is out of range (-3.402823e+38 to 3.402823e+38)".
void ThrowRealOutOfRange(double value, double max) {
    char text[64], bound[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    std::snprintf(bound, sizeof bound, "%.7g", max);
    ThrowOutOfRange(text, std::string("-") + bound, bound);
}

// Returns the index of the first byte of the bad sequence, not of the byte that broke it: for 'a',
// 0xC3, '(' the result is 1, although the '(' at 2 is at fault.
std::optional<std::size_t> Utf8Fault(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = byte(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the first
        if (b < 0x80) length = 1;
        else if (b >= 0xC2 && b <= 0xDF) length = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;       // no overlong forms
            else if (b == 0xED) high = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            else if (b == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
        } else return i;
        // A sequence cut off by the end of the text; this must come before the loop below, which
        // would otherwise read past the end.
        if (i + length > text.size()) return i;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char c = byte(i + k);
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return i;
        }
        i += length;
    }
    return std::nullopt;
}

namespace {
// The path below `j` of its first value that JSON text cannot hold as it is, and why.
std::optional<std::pair<std::string, std::string>> FindUnsavable(const Json& j) {
    // The path starts empty at the bad value, and each enclosing level puts its own "/key" or
    // "/index" in front on the way back. A NaN in {"a": [1, NaN]} gives "", then "/1", then
    // "/a/1".
    if (j.is_number_float() && !std::isfinite(j.get<double>()))
        return std::make_pair(std::string(), std::to_string(j.get<double>()) + " is not a finite number");
    if (j.is_string())
        if (const auto at = Utf8Fault(j.get_ref<const std::string&>()))
            return std::make_pair(std::string(), "the text is not UTF-8 from its byte " + std::to_string(*at) + " on");
    if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            if (auto f = FindUnsavable(j[i])) return std::make_pair("/" + std::to_string(i) + f->first, f->second);
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (auto f = FindUnsavable(it.value())) return std::make_pair("/" + it.key() + f->first, f->second);
    }
    return std::nullopt;
}
}  // namespace

// Expects an object, as FieldList::Save builds: the path then starts with a slash, which substr(1)
// drops to name the field "a/1". With a bare scalar the path would be empty and substr(1) would
// throw std::out_of_range.
void CheckSavable(const Json& record) {
    if (const auto f = FindUnsavable(record))
        throw FieldError("field '" + f->first.substr(1) + "': " + f->second + " and cannot be saved");
}

std::string Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

namespace {
// Where the digits start: after one "+" (from_chars takes no "+", and reads "+-5" as -5).
const char* AfterPlus(const std::string& s) {
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') return s.data() + 1;
    return s.data();
}

// All of `s` (`text` trimmed) as a T, or none when it lies beyond T; a FieldError when it is
// no integer at all.
template <class T>
std::optional<T> WholeNumber(const std::string& s, std::string_view text) {
    T v = 0;
    // On overflow from_chars still moves ptr past all the digits. The end check below therefore
    // works for both outcomes: twenty nines yield none, while twenty nines and an "x" are no
    // integer.
    auto [ptr, ec] = std::from_chars(AfterPlus(s), s.data() + s.size(), v);
    if (s.empty() || (ec != std::errc() && ec != std::errc::result_out_of_range) || ptr != s.data() + s.size())
        throw FieldError("'" + Excerpt(text) + "' is not an integer");
    if (ec == std::errc::result_out_of_range) return std::nullopt;
    return v;
}
}  // namespace

std::int64_t ParseSigned(std::string_view text, std::int64_t min, std::int64_t max) {
    const std::string s = Trim(text);
    const auto v = WholeNumber<std::int64_t>(s, text);
    if (!v || *v < min || *v > max) ThrowOutOfRange("'" + Excerpt(s) + "'", std::to_string(min), std::to_string(max));
    return *v;
}

std::uint64_t ParseUnsigned(std::string_view text, std::uint64_t max) {
    const std::string s = Trim(text);
    // from_chars takes no minus for an unsigned type, so "-5" would be reported as no integer.
    // This branch gives it the range message instead.
    if (!s.empty() && s[0] == '-') {
        // Called only for its exception: "-x" throws here, while "-5" passes and reaches the next
        // line.
        ParseSigned(s, std::numeric_limits<std::int64_t>::min(), 0);  // refuses what is no integer at all
        ThrowOutOfRange("'" + Excerpt(s) + "'", "0", std::to_string(max));
    }
    const auto v = WholeNumber<std::uint64_t>(s, text);
    if (!v || *v > max) ThrowOutOfRange("'" + Excerpt(s) + "'", "0", std::to_string(max));
    return *v;
}

double ParseReal(std::string_view text) {
    const std::string s = Trim(text);
    double v = 0;
    auto [ptr, ec] = std::from_chars(AfterPlus(s), s.data() + s.size(), v);
    // from_chars also reads "inf" and "nan", which isfinite turns away. A number too large for a
    // double, such as 1e999, is refused through ec.
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
        throw FieldError("'" + Excerpt(text) + "' is not a number");
    return v;
}

bool ParseBool(std::string_view text) {
    std::string s = Trim(text);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    throw FieldError("'" + Excerpt(text) + "' is not true or false");
}

// The count must not exceed 4, the size of Vec4; components past it stay 0.
Vec4 ReadFloats(const Json& j, int count, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != count)
        throw FieldError("expected an array of " + std::to_string(count) + " " + what + ", found " + ExcerptOf(j));
    Vec4 out(0);
    for (int i = 0; i < count; ++i) out[i] = RealOf<float>(j[i]);
    return out;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color ParseColor(const Json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            // Takes one pair of digits per turn: 7 characters give three turns and leave alpha at
            // 1, 9 characters give four. "#FF8000" becomes 1, 128/255 (about 0.502), 0, 1.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0) throw FieldError("'" + Excerpt(s) + "' is not a colour");
                c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            return {c[0], c[1], c[2], c[3]};
        }
        throw FieldError("'" + Excerpt(s) + "' is not a colour (#RRGGBB or #RRGGBBAA)");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        const Vec4 f = ReadFloats(j, static_cast<int>(j.size()), "colour components");
        return {f.x, f.y, f.z, j.size() == 4 ? f.w : 1.0f};
    }
    ThrowType("a colour ([r, g, b, a] or \"#RRGGBBAA\")", j);
}

}  // namespace detail

namespace {
// Runs of separators leave empty parts, which are skipped, so "1; 2 | 3" gives 1, 2, 3 and an
// empty text gives an empty list. A comma does not separate: "1,2" fails in ParseReal.
std::vector<float> SplitFloats(std::string_view t) {
    std::vector<float> out;
    std::size_t start = 0;
    while (start <= t.size()) {
        std::size_t end = t.find_first_of(" ;|", start);
        if (end == std::string_view::npos) end = t.size();
        const std::string part = detail::Trim(t.substr(start, end - start));
        if (!part.empty()) out.push_back(detail::RealAs<float>(detail::ParseReal(part)));
        start = end + 1;
    }
    return out;
}
}  // namespace

template <int N, class V>
void VectorCodec<N, V>::Parse(V& v, std::string_view t) {
    const auto f = SplitFloats(t);
    // The count is checked before v is touched, so a bad cell leaves the vector as it was.
    if (static_cast<int>(f.size()) != N) throw FieldError("'" + detail::Excerpt(t) + "' is not " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) v[i] = f[i];
}
// The header only declares Parse, so each size used elsewhere must be instantiated here or it will
// not link.
template struct VectorCodec<2, Vec2>;
template struct VectorCodec<3, Vec3>;
template struct VectorCodec<4, Vec4>;

void FieldCodec<Quat>::Parse(Quat& q, std::string_view t) {
    // The angles go through a temporary, so q changes only once all three have been read.
    Vec3 e;
    FieldCodec<Vec3>::Parse(e, t);
    q = math::Euler(e);
}

}  // namespace engine
