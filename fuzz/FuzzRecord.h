#pragma once
// A record with a field of every kind a table cell or JSON text can fill, for the record
// targets: the narrow and wide integers (signed and not), reals, truth values, text, an
// enumeration, vectors, a colour, and in JSON a nested record and lists.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FieldList.h"

namespace fuzz_record {
enum class Shade { Red = 1, Green = 2, Blue = 40 };
}
template <>
struct engine::EnumTable<fuzz_record::Shade> {
    static constexpr EnumEntry<fuzz_record::Shade> entries[] = {
        {"Red", fuzz_record::Shade::Red}, {"Green", fuzz_record::Shade::Green}, {"Blue", fuzz_record::Shade::Blue}};
};

namespace fuzz_record {

struct Point {
    float x = 0, y = 0;
    std::int16_t weight = 0;
    static void DeclareFields(engine::FieldList<Point>& f) {
        f.Add("x", &Point::x).Add("y", &Point::y).Add("weight", &Point::weight);
    }
};

struct Row {
    std::int8_t tiny = 0;
    std::uint8_t byte = 0;
    std::int32_t count = 0;
    std::uint32_t mask = 0;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    float ratio = 0;
    double precise = 0;
    bool on = false;
    std::string name;
    Shade shade = Shade::Red;
    engine::Vec3 at{0};
    engine::Color tint{1};
    static void DeclareFields(engine::FieldList<Row>& f) { AddFields(f); }
    template <class R>  // Row or a record derived from it
    static void AddFields(engine::FieldList<R>& f) {
        f.Add("tiny", &Row::tiny).Add("byte", &Row::byte).Add("count", &Row::count).Add("mask", &Row::mask);
        f.Add("big", &Row::big).Add("huge", &Row::huge).Add("ratio", &Row::ratio).Add("precise", &Row::precise);
        f.Add("on", &Row::on).Add("name", &Row::name).Add("shade", &Row::shade).Add("at", &Row::at).Add("tint", &Row::tint);
    }
};

// Row's fields and the ones only JSON can hold.
struct Record : Row {
    Point point;
    std::vector<Point> points;
    std::vector<std::vector<std::int32_t>> grid;
    std::vector<Shade> shades;
    static void DeclareFields(engine::FieldList<Record>& f) {
        AddFields(f);
        f.Add("point", &Record::point).Add("points", &Record::points).Add("grid", &Record::grid).Add("shades", &Record::shades);
    }
};

}  // namespace fuzz_record
