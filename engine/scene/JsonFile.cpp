/*
 * Loads a whole file into memory and parses it, turning a failed open or a FieldPathError from the
 * parser into a LoadError that carries the file's name.
 */
#include "engine/scene/JsonFile.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonReader.h"
#include "engine/scene/ProjectSettings.h"

namespace engine {

Json ParseJsonText(const std::string& text, const std::string& file) {
    try {
        return JsonReader::Parse(text);
    } catch (const FieldPathError& e) {
        throw LoadError(file, e.path(), e.what());
    }
}

Json ReadJsonFile(const std::filesystem::path& file, std::string_view missing) {
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.string(), "", std::string(missing));
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJsonText(ss.str(), file.string());
}

}  // namespace engine
