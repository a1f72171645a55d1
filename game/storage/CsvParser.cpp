/*
 * Splits CSV text into lines of cells and finds a cell by its exact text. Cells are views into the
 * caller's text, which must outlive them. Quotes are ordinary characters, so a quoted comma still
 * splits.
 */
#include "game/storage/CsvParser.h"

namespace app_system {

std::vector<CsvParser::Line> CsvParser::Split(std::string_view csv) {
    std::vector<Line> lines;
    if (csv.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = csv.find_first_of("\r\n", start);
        const std::string_view text = csv.substr(start, end == std::string_view::npos ? csv.size() - start : end - start);
        Line cells;
        std::size_t cellStart = 0;
        for (;;) {
            const std::size_t comma = text.find(',', cellStart);
            if (comma == std::string_view::npos) {
                // The rest after the last comma is a cell even when empty: "a," gives "a" and "",
                // and a blank line gives one empty cell.
                cells.push_back(text.substr(cellStart));
                break;
            }
            cells.push_back(text.substr(cellStart, comma - cellStart));
            cellStart = comma + 1;
        }
        lines.push_back(std::move(cells));
        if (end == std::string_view::npos) break;
        // "\r\n" counts as one break. A break at the very end leaves one more line with a single
        // empty cell.
        start = end + ((csv[end] == '\r' && end + 1 < csv.size() && csv[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::optional<std::size_t> CsvParser::FindCell(const Line& line, std::string_view name) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == name) return i;
    return std::nullopt;
}

}  // namespace app_system
