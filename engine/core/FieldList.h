#pragma once
// A class declares its fields once, as a list of (name, member). That list drives loading from
// scene data, copying (with reference remapping), and the record conversions to and from JSON
// and table cells. Per-type behaviour lives in FieldCodec<M>; references and assets add theirs
// in the scene module.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"

namespace engine {

using Json = nlohmann::json;

// A bad value for one field; the loader adds where it was.
class FieldError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class RemapContext;  // maps template objects to their copies (scene module)

template <class M, class Enable = void>
struct FieldCodec;  // specialised per member type

enum class FieldKind { Bool, Int, Float, String, Vector, Color, Enum, Reference, Asset, List, Record };

template <class Base>
struct Field {
    std::string name;
    FieldKind kind;
    std::function<Json(const Base&)> save;
    std::function<void(Base&, const Json&, LoadContext*)> load;  // throws FieldError
    std::function<void(Base&, std::string_view)> parse;          // a table cell; throws FieldError
    std::function<void(Base&, const Base&)> copy;
    std::function<void(Base&, const RemapContext&)> remap;       // empty: nothing to remap
    std::function<bool(const Base&)> isSet;                      // references: whether set
    bool required = false;  // a file that leaves it unset does not load
};

template <class Base>
class FieldList {
public:
    // C is Base or a class derived from it (fields of derived components), or a base of it.
    template <class C, class M>
    FieldList& Add(std::string name, M C::*member) {
        using Codec = FieldCodec<M>;
        Field<Base> f;
        f.name = std::move(name);
        f.kind = Codec::kKind;
        f.save = [member](const Base& b) { return Codec::Save(static_cast<const C&>(b).*member); };
        f.load = [member](Base& b, const Json& j, LoadContext* ctx) {
            Codec::Load(static_cast<C&>(b).*member, j, ctx);
        };
        f.parse = [member](Base& b, std::string_view text) { Codec::Parse(static_cast<C&>(b).*member, text); };
        f.copy = [member](Base& dst, const Base& src) {
            static_cast<C&>(dst).*member = static_cast<const C&>(src).*member;
        };
        if constexpr (Codec::kRemaps)
            f.remap = [member](Base& b, const RemapContext& r) { Codec::Remap(static_cast<C&>(b).*member, r); };
        remaps_ |= static_cast<bool>(f.remap);
        if constexpr (requires(const M& m) { Codec::IsSet(m); })
            f.isSet = [member](const Base& b) { return Codec::IsSet(static_cast<const C&>(b).*member); };
        fields_.push_back(std::move(f));
        return *this;
    }

    // Marks the field added last as one the object cannot work without (references only).
    FieldList& Required() {
        if (fields_.empty() || !fields_.back().isSet) throw std::logic_error("only a reference field can be required");
        fields_.back().required = true;
        return *this;
    }
    // The first required field that `object` leaves unset, or none.
    const Field<Base>* FirstMissing(const Base& object) const {
        for (const auto& f : fields_)
            if (f.required && !f.isSet(object)) return &f;
        return nullptr;
    }

    const std::vector<Field<Base>>& fields() const { return fields_; }
    bool remaps() const { return remaps_; }
    const Field<Base>* Find(std::string_view name) const {
        for (const auto& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }

    Json Save(const Base& object) const {
        Json j = Json::object();
        for (const auto& f : fields_) j[f.name] = f.save(object);
        return j;
    }
    // Reads every member of `j` whose key is in `skip` or is a field; any other key is an
    // error, as is a bad value. Fields missing from `j` keep their defaults.
    void Load(Base& object, const Json& j, LoadContext* ctx, std::initializer_list<std::string_view> skip = {}) const;
    void Copy(Base& dst, const Base& src) const {
        for (const auto& f : fields_) f.copy(dst, src);
    }
    void Remap(Base& object, const RemapContext& r) const {
        for (const auto& f : fields_)
            if (f.remap) f.remap(object, r);
    }

private:
    std::vector<Field<Base>> fields_;
    bool remaps_ = false;
};

// A key error carries the JSON path below the object it was read from.
class FieldPathError : public FieldError {
public:
    FieldPathError(std::string path, const std::string& message) : FieldError(message), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

namespace detail {
std::string Excerpt(std::string_view text, std::size_t max = 48);  // cut at a character, with "..."
// Throws a FieldError naming the field of the first value in a saved record that JSON text
// cannot hold: a number that is not finite (it would be null, which no number field reads
// back) or text that is not UTF-8.
void CheckSavable(const Json& record);
// Where `text` stops being UTF-8 (a byte that starts no valid sequence), or none.
std::optional<std::size_t> Utf8Fault(std::string_view text);
}

template <class Base>
void FieldList<Base>::Load(Base& object, const Json& j, LoadContext* ctx, std::initializer_list<std::string_view> skip) const {
    if (!j.is_object()) throw FieldPathError("", "expected an object of fields");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        bool skipped = false;
        for (auto s : skip) skipped |= (s == key);
        if (skipped) continue;
        const Field<Base>* f = Find(key);
        if (!f) throw FieldPathError("/" + key, "unknown field '" + detail::Excerpt(key) + "'");
        try {
            LoadPathScope scope(ctx, "/" + key);
            LoadFieldScope reading(ctx, &object, f);
            f->load(object, it.value(), ctx);
        } catch (const FieldPathError& e) {
            throw FieldPathError("/" + key + e.path(), e.what());
        } catch (const FieldError& e) {
            throw FieldPathError("/" + key, e.what());
        }
    }
}

// The base a class's field list is declared on: components use Component, records themselves.
template <class T, class = void>
struct FieldBaseOf {
    using type = T;
};
template <class T>
struct FieldBaseOf<T, std::void_t<typename T::FieldBase>> {
    using type = typename T::FieldBase;
};

// The one field list of T, built from T::DeclareFields on first use.
template <class T>
const FieldList<typename FieldBaseOf<T>::type>& FieldsOf() {
    static const FieldList<typename FieldBaseOf<T>::type> list = [] {
        FieldList<typename FieldBaseOf<T>::type> f;
        T::DeclareFields(f);
        return f;
    }();
    return list;
}

template <class T>
concept HasFields = requires(FieldList<typename FieldBaseOf<T>::type>& f) { T::DeclareFields(f); };

// Records to and from JSON through their field list. Saving refuses what could not be read
// back (a number that is not finite) with a FieldError naming the field.
template <HasFields T>
Json ToJson(const T& record) {
    Json j = FieldsOf<T>().Save(record);
    detail::CheckSavable(j);
    return j;
}
template <HasFields T>
void FromJson(T& record, const Json& j) {
    FieldsOf<T>().Load(record, j, nullptr);
}

// ---- Codecs of plain values ----------------------------------------------------------------

namespace detail {
[[noreturn]] void ThrowType(const char* expected, const Json& got);
std::string ExcerptOf(const Json& value);
std::string Trim(std::string_view text);
// Whole numbers with at most one sign; a FieldError when not one or outside [min, max].
std::int64_t ParseSigned(std::string_view text, std::int64_t min, std::int64_t max);
std::uint64_t ParseUnsigned(std::string_view text, std::uint64_t max);
double ParseReal(std::string_view text);  // finite, with at most one sign
bool ParseBool(std::string_view text);
Vec4 ReadFloats(const Json& j, int count, const char* what);
Color ParseColor(const Json& j);
[[noreturn]] void ThrowOutOfRange(const std::string& value, const std::string& min, const std::string& max);
[[noreturn]] void ThrowRealOutOfRange(double value, double max);

// A JSON integer as I, or none when it lies outside I's range (never wrapped or cut).
template <class I>
std::optional<I> IntegerIn(const Json& j) {
    using L = std::numeric_limits<I>;
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(L::max())) return std::nullopt;
        return static_cast<I>(u);
    }
    const auto s = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<I>) {
        if (s < static_cast<std::int64_t>(L::min()) || s > static_cast<std::int64_t>(L::max())) return std::nullopt;
    } else {
        if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(L::max())) return std::nullopt;
    }
    return static_cast<I>(s);
}
template <class I>
I IntegerOf(const Json& j) {
    if (!j.is_number_integer()) ThrowType("an integer", j);
    if (auto v = IntegerIn<I>(j)) return *v;
    ThrowOutOfRange(ExcerptOf(j), std::to_string(std::numeric_limits<I>::min()), std::to_string(std::numeric_limits<I>::max()));
}
template <class I>
I ParseIntegerAs(std::string_view text) {
    using L = std::numeric_limits<I>;
    if constexpr (std::is_signed_v<I>) return static_cast<I>(ParseSigned(text, L::min(), L::max()));
    else return static_cast<I>(ParseUnsigned(text, L::max()));
}
// A finite number that F holds without becoming infinite.
template <class F>
F RealAs(double v) {
    const double max = static_cast<double>(std::numeric_limits<F>::max());
    if (!std::isfinite(v) || std::fabs(v) > max) ThrowRealOutOfRange(v, max);
    return static_cast<F>(v);
}
template <class F>
F RealOf(const Json& j) {
    if (!j.is_number()) ThrowType("a number", j);
    return RealAs<F>(j.get<double>());
}
}  // namespace detail

template <class M>
struct PlainCodec {
    static constexpr bool kRemaps = false;
    template <class R>
    static void Remap(M&, const R&) {}
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
    static constexpr FieldKind kKind = FieldKind::Bool;
    static Json Save(bool v) { return v; }
    static void Load(bool& v, const Json& j, LoadContext*) {
        if (!j.is_boolean()) detail::ThrowType("true or false", j);
        v = j.get<bool>();
    }
    static void Parse(bool& v, std::string_view t) { v = detail::ParseBool(t); }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> : PlainCodec<I> {
    static constexpr FieldKind kKind = FieldKind::Int;
    static Json Save(I v) { return v; }
    static void Load(I& v, const Json& j, LoadContext*) { v = detail::IntegerOf<I>(j); }
    static void Parse(I& v, std::string_view t) { v = detail::ParseIntegerAs<I>(t); }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> : PlainCodec<F> {
    static constexpr FieldKind kKind = FieldKind::Float;
    static Json Save(F v) { return v; }
    static void Load(F& v, const Json& j, LoadContext*) { v = detail::RealOf<F>(j); }
    static void Parse(F& v, std::string_view t) { v = detail::RealAs<F>(detail::ParseReal(t)); }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
    static constexpr FieldKind kKind = FieldKind::String;
    static Json Save(const std::string& v) { return v; }
    static void Load(std::string& v, const Json& j, LoadContext*) {
        if (!j.is_string()) detail::ThrowType("a string", j);
        v = j.get<std::string>();
    }
    // Table text becomes a record that is saved as JSON, which holds only UTF-8.
    static void Parse(std::string& v, std::string_view t) {
        if (const auto at = detail::Utf8Fault(t))
            throw FieldError("the text is not UTF-8 from its byte " + std::to_string(*at) + " on");
        v = std::string(t);
    }
};

template <int N, class V>
struct VectorCodec : PlainCodec<V> {
    static constexpr FieldKind kKind = FieldKind::Vector;
    static Json Save(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void Load(V& v, const Json& j, LoadContext*) {
        const Vec4 f = detail::ReadFloats(j, N, "numbers");
        for (int i = 0; i < N; ++i) v[i] = f[i];
    }
    static void Parse(V& v, std::string_view t);
};
template <>
struct FieldCodec<Vec2> : VectorCodec<2, Vec2> {};
template <>
struct FieldCodec<Vec3> : VectorCodec<3, Vec3> {};
template <>
struct FieldCodec<Vec4> : VectorCodec<4, Vec4> {};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> : PlainCodec<Quat> {
    static constexpr FieldKind kKind = FieldKind::Vector;
    static Json Save(const Quat& q) {
        const Vec3 e = math::ToEuler(q);
        return Json::array({e.x, e.y, e.z});
    }
    static void Load(Quat& q, const Json& j, LoadContext*) {
        const Vec4 f = detail::ReadFloats(j, 3, "Euler angles");
        q = math::Euler({f.x, f.y, f.z});
    }
    static void Parse(Quat& q, std::string_view t);
};

// Colours: [r, g, b] or [r, g, b, a] from 0 to 1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> : PlainCodec<Color> {
    static constexpr FieldKind kKind = FieldKind::Color;
    static Json Save(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Load(Color& c, const Json& j, LoadContext*) { c = detail::ParseColor(j); }
    static void Parse(Color& c, std::string_view t) { c = detail::ParseColor(Json(detail::Trim(t))); }
};

// Enumerations by member name, or by a declared number.
template <class E>
struct FieldCodec<E, std::enable_if_t<DeclaredEnum<E>>> : PlainCodec<E> {
    static constexpr FieldKind kKind = FieldKind::Enum;
    using Raw = std::underlying_type_t<E>;
    static Json Save(E v) {
        if (const auto* e = FindEnumEntry(v)) return std::string(e->name);
        return static_cast<std::int64_t>(v);
    }
    // A number beyond Raw is no member's, whatever it would be cut to.
    static E FromNumber(std::optional<Raw> raw, const std::string& text) {
        if (!raw || !IsDeclaredValue<E>(*raw)) throw FieldError("no member has the value " + text);
        return static_cast<E>(*raw);
    }
    static E FromName(std::string_view name) {
        if (auto v = EnumFromName<E>(name)) return *v;
        throw FieldError("no member is named '" + detail::Excerpt(name) + "'");
    }
    static void Load(E& v, const Json& j, LoadContext*) {
        if (j.is_string()) v = FromName(j.get<std::string>());
        else if (j.is_number_integer()) v = FromNumber(detail::IntegerIn<Raw>(j), detail::ExcerptOf(j));
        else detail::ThrowType("a member name or number", j);
    }
    static void Parse(E& v, std::string_view t) {
        const std::string s = detail::Trim(t);
        if (!s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '+'))
            v = FromNumber(detail::ParseIntegerAs<Raw>(s), detail::Excerpt(s));
        else v = FromName(s);
    }
};

// Nested records: a struct with its own field list, written as an object.
template <class R>
struct FieldCodec<R, std::enable_if_t<HasFields<R> && std::is_same_v<typename FieldBaseOf<R>::type, R>>> {
    static constexpr FieldKind kKind = FieldKind::Record;
    static constexpr bool kRemaps = true;
    static Json Save(const R& v) { return FieldsOf<R>().Save(v); }
    static void Load(R& v, const Json& j, LoadContext* ctx) { FieldsOf<R>().Load(v, j, ctx); }
    static void Parse(R&, std::string_view) { throw FieldError("a record cannot be read from one cell"); }
    static void Remap(R& v, const RemapContext& r) { FieldsOf<R>().Remap(v, r); }
};

// Lists of any field type, written as arrays.
template <class T>
struct FieldCodec<std::vector<T>> {
    using Inner = FieldCodec<T>;
    static constexpr FieldKind kKind = FieldKind::List;
    static constexpr bool kRemaps = Inner::kRemaps;
    static Json Save(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& x : v) a.push_back(Inner::Save(x));
        return a;
    }
    static void Load(std::vector<T>& v, const Json& j, LoadContext* ctx) {
        if (!j.is_array()) detail::ThrowType("an array", j);
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                LoadPathScope scope(ctx, "/" + std::to_string(i));
                Inner::Load(out[i], j[i], ctx);
            } catch (const FieldPathError& e) {
                throw FieldPathError("/" + std::to_string(i) + e.path(), e.what());
            } catch (const FieldError& e) {
                throw FieldPathError("/" + std::to_string(i), e.what());
            }
        }
        v = std::move(out);
    }
    static void Parse(std::vector<T>&, std::string_view) { throw FieldError("a list cannot be read from one cell"); }
    static void Remap(std::vector<T>& v, const RemapContext& r) {
        if constexpr (Inner::kRemaps)
            for (auto& x : v) Inner::Remap(x, r);
    }
};

}  // namespace engine
