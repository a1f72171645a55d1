#include "engine/core/FieldList.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace detail {

void ThrowType(const char* expected, const Json& got) {
    throw FieldError(std::string("expected ") + expected + ", found " + got.dump());
}

std::string Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

std::int64_t ParseInteger(std::string_view text) {
    const std::string s = Trim(text);
    std::int64_t v = 0;
    const char* first = s.data();
    if (!s.empty() && s[0] == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size())
        throw FieldError("'" + std::string(text) + "' is not an integer");
    return v;
}

double ParseReal(std::string_view text) {
    const std::string s = Trim(text);
    double v = 0;
    const char* first = s.data();
    if (!s.empty() && s[0] == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
        throw FieldError("'" + std::string(text) + "' is not a number");
    return v;
}

bool ParseBool(std::string_view text) {
    std::string s = Trim(text);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    throw FieldError("'" + std::string(text) + "' is not true or false");
}

Vec4 ReadFloats(const Json& j, int count, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != count)
        throw FieldError("expected an array of " + std::to_string(count) + " " + what + ", found " + j.dump());
    Vec4 out(0);
    for (int i = 0; i < count; ++i) {
        if (!j[i].is_number()) ThrowType("a number", j[i]);
        out[i] = j[i].get<float>();
        if (!std::isfinite(out[i])) throw FieldError("not a finite number");
    }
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
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0) throw FieldError("'" + s + "' is not a colour");
                c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            return {c[0], c[1], c[2], c[3]};
        }
        throw FieldError("'" + s + "' is not a colour (#RRGGBB or #RRGGBBAA)");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        const Vec4 f = ReadFloats(j, static_cast<int>(j.size()), "colour components");
        return {f.x, f.y, f.z, j.size() == 4 ? f.w : 1.0f};
    }
    ThrowType("a colour ([r, g, b, a] or \"#RRGGBBAA\")", j);
}

}  // namespace detail

namespace {
std::vector<float> SplitFloats(std::string_view t) {
    std::vector<float> out;
    std::size_t start = 0;
    while (start <= t.size()) {
        std::size_t end = t.find_first_of(" ;|", start);
        if (end == std::string_view::npos) end = t.size();
        const std::string part = detail::Trim(t.substr(start, end - start));
        if (!part.empty()) out.push_back(static_cast<float>(detail::ParseReal(part)));
        start = end + 1;
    }
    return out;
}
}  // namespace

template <int N, class V>
void VectorCodec<N, V>::Parse(V& v, std::string_view t) {
    const auto f = SplitFloats(t);
    if (static_cast<int>(f.size()) != N) throw FieldError("'" + std::string(t) + "' is not " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) v[i] = f[i];
}
template struct VectorCodec<2, Vec2>;
template struct VectorCodec<3, Vec3>;
template struct VectorCodec<4, Vec4>;

void FieldCodec<Quat>::Parse(Quat& q, std::string_view t) {
    Vec3 e;
    FieldCodec<Vec3>::Parse(e, t);
    q = math::Euler(e);
}

}  // namespace engine
