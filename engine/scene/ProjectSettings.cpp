/*
 * Turns the project's settings JSON into a ProjectSettings and answers lookups by name or number.
 * Load reads the file and passes it to FromJson, which starts from the defaults, overwrites what
 * the file sets and throws a LoadError at the first fault, so a caller gets complete settings or
 * none. The lookups work on the loaded values and give a neutral result instead of throwing when
 * nothing matches.
 */
#include "engine/scene/ProjectSettings.h"

#include "engine/scene/JsonFile.h"

namespace engine {

// The base class is initialized first, so it reads file and jsonPath before they are moved from. A
// bad third tag in p.json reads "p.json: /tags/2: expected a name"; an empty path is shown as "/"
// but stays empty in jsonPath().
LoadError::LoadError(std::string file, std::string jsonPath, const std::string& message)
    : std::runtime_error(file + ": " + (jsonPath.empty() ? std::string("/") : jsonPath) + ": " + message),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)),
      message_(message) {}

namespace {
std::vector<std::string> StringList(const Json& j, const std::string& file, const std::string& path) {
    if (!j.is_array()) throw LoadError(file, path, "expected an array of names");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) throw LoadError(file, path + "/" + std::to_string(i), "expected a name");
        out.push_back(j[i].get<std::string>());
    }
    return out;
}
}  // namespace

ProjectSettings ProjectSettings::FromJson(const Json& j, const std::string& file) {
    ProjectSettings s;
    if (!j.is_object()) throw LoadError(file, "", "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string path = "/" + key;
        const Json& v = it.value();
        if (key == "tags") {
            s.tags = StringList(v, file, path);
            // The file's list replaces the default one, so "Untagged" is put back in front if
            // absent: ["Enemy"] becomes ["Untagged", "Enemy"].
            if (!s.HasTag("Untagged")) s.tags.insert(s.tags.begin(), "Untagged");
        } else if (key == "layers") {
            s.layers = StringList(v, file, path);
            if (s.layers.empty() || s.layers.size() > 32) throw LoadError(file, path, "between 1 and 32 layers");
        } else if (key == "ignoredCollisions") {
            if (!v.is_array()) throw LoadError(file, path, "expected an array of layer pairs");
            for (std::size_t i = 0; i < v.size(); ++i) {
                auto pair = StringList(v[i], file, path + "/" + std::to_string(i));
                if (pair.size() != 2) throw LoadError(file, path + "/" + std::to_string(i), "expected two layer names");
                s.ignoredCollisions.emplace_back(pair[0], pair[1]);
            }
        } else if (key == "executionOrder") {
            if (!v.is_object()) throw LoadError(file, path, "expected an object of class names and numbers");
            for (auto e = v.begin(); e != v.end(); ++e)
                s.executionOrder[e.key()] = NumberAt<int>(e.value(), file, path + "/" + e.key());
        } else if (key == "headlessFrameTime") {
            if (!v.is_number()) throw LoadError(file, path, "expected a positive number");
            s.headlessFrameTime = NumberAt<float>(v, file, path);
            if (s.headlessFrameTime <= 0) throw LoadError(file, path, "expected a positive number");
        } else {
            throw LoadError(file, path, "unknown setting '" + key + "'");
        }
    }
    // Layer names are checked after the loop because "ignoredCollisions" may be visited before
    // "layers".
    for (std::size_t i = 0; i < s.ignoredCollisions.size(); ++i) {
        const auto& [a, b] = s.ignoredCollisions[i];
        if (!s.LayerIndex(a) || !s.LayerIndex(b))
            throw LoadError(file, "/ignoredCollisions/" + std::to_string(i), "unknown layer");
    }
    return s;
}

ProjectSettings ProjectSettings::Load(const std::filesystem::path& file) {
    return FromJson(ReadJsonFile(file), file.string());
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    for (const auto& t : tags)
        if (t == tag) return true;
    return false;
}

std::optional<int> ProjectSettings::LayerIndex(std::string_view name) const {
    // An empty name never matches, so a blank entry in layers keeps its number without being found
    // by name; of two equal names the first wins.
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name && !name.empty()) return static_cast<int>(i);
    return std::nullopt;
}

const std::string& ProjectSettings::LayerName(int index) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    if (index < 0 || index >= static_cast<int>(layers.size())) return none;
    return layers[static_cast<std::size_t>(index)];
}

int ProjectSettings::ExecutionOrderOf(std::string_view className) const {
    auto it = executionOrder.find(className);
    // Unlisted classes count as 0, so a negative number puts a class ahead of them.
    return it == executionOrder.end() ? 0 : it->second;
}

}  // namespace engine
