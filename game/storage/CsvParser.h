#pragma once
// Comma-separated tables into records, columns matched to the record's fields by name. Lines
// before the header (titles, notes) are skipped; there is no quoting and no trimming.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/core/Log.h"
#include "game/storage/RecordName.h"

namespace app_system {

// A data line with fewer cells than a column needs.
class CsvError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CsvParser {
public:
    using Line = std::vector<std::string_view>;

    // None for an empty text, a missing column (logged) or a header without data lines. A cell
    // that does not convert is logged and leaves its field at the default; the rest of the
    // line is still read. Throws CsvError for a line too short for a column.
    template <engine::HasFields T>
    static std::optional<std::vector<T>> Parse(std::string_view csv);

    // Lines split at "\r\n", "\r" or "\n", each split at every comma (empty cells kept).
    static std::vector<Line> Split(std::string_view csv);
    // The position of the cell equal to `name` in `line`, or none.
    static std::optional<std::size_t> FindCell(const Line& line, std::string_view name);
};

template <engine::HasFields T>
std::optional<std::vector<T>> CsvParser::Parse(std::string_view csv) {
    const std::vector<Line> lines = Split(csv);
    if (lines.empty()) return std::nullopt;
    const auto& fields = engine::FieldsOf<T>().fields();

    std::vector<std::size_t> columns(fields.size());
    std::size_t line = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::optional<std::size_t> cell;
        while (line < lines.size() && !(cell = FindCell(lines[line], fields[i].name))) ++line;
        if (!cell) {
            engine::Log::Error("Invalid Column Name: " + RecordName<T>() + "." + fields[i].name);
            return std::nullopt;
        }
        columns[i] = *cell;
    }

    std::vector<T> records;
    for (std::size_t l = line + 1; l < lines.size(); ++l) {
        const Line& cells = lines[l];
        // A blank line (such as the one after a final line break) holds no record.
        if (cells.size() == 1 && cells[0].empty()) continue;
        T record;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (columns[i] >= cells.size())
                throw CsvError("CSV line " + std::to_string(l + 1) + " of " + RecordName<T>() + " has " +
                               std::to_string(cells.size()) + " cells; column '" + fields[i].name + "' is cell " +
                               std::to_string(columns[i] + 1));
            const std::string_view cell = cells[columns[i]];
            if (cell.empty()) continue;
            try {
                fields[i].parse(record, cell);
            } catch (const std::exception& e) {
                engine::Log::Error("Invalid Column Value: " + RecordName<T>() + "." + fields[i].name + "\n[" +
                                   e.what() + "]");
            }
        }
        records.push_back(std::move(record));
    }
    if (records.empty()) return std::nullopt;
    return records;
}

}  // namespace app_system
