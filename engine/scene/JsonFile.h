#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/FieldList.h"

namespace engine {

// Reads and parses a JSON file of the project. A file that cannot be opened, is not valid JSON
// or breaks JsonReader's limits is a LoadError naming the file and, where there is one, the
// JSON path (`missing` is the message for a file that cannot be opened).
Json ReadJsonFile(const std::filesystem::path& file, std::string_view missing = "cannot open the file");
// Parses text already read; `file` names it in errors.
Json ParseJsonText(const std::string& text, const std::string& file);

}  // namespace engine
