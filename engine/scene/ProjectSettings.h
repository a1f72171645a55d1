#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/FieldList.h"

namespace engine {

// The project's own settings (assets/project.json): tags, named layers, the collision matrix,
// the order of components whose relative order matters, and the headless frame time.
struct ProjectSettings {
    std::vector<std::string> tags{"Untagged"};
    std::vector<std::string> layers{"Default"};  // index = layer number, at most 32
    // Pairs of layer names that do not collide (everything else does).
    std::vector<std::pair<std::string, std::string>> ignoredCollisions;
    // Components with a lower number run earlier in every phase; unlisted classes have 0.
    std::map<std::string, int, std::less<>> executionOrder;
    float headlessFrameTime = 1.0f / 60.0f;

    static ProjectSettings Load(const std::filesystem::path& file);  // throws LoadError
    static ProjectSettings FromJson(const Json& j, const std::string& file);

    bool HasTag(std::string_view tag) const;
    std::optional<int> LayerIndex(std::string_view name) const;
    const std::string& LayerName(int index) const;  // "" when not named
    int ExecutionOrderOf(std::string_view className) const;
};

// A load error names the file and the JSON path of the fault.
class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string jsonPath, const std::string& message);
    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return jsonPath_; }
    const std::string& message() const { return message_; }

private:
    std::string file_, jsonPath_, message_;
};

// A number of a file's JSON as T (an integer or floating type), or a LoadError at `jsonPath`:
// a fraction for an integer, or a value T cannot hold, is refused, never cut, wrapped or made
// infinite on the way.
template <class T>
T NumberAt(const Json& j, const std::string& file, const std::string& jsonPath) {
    try {
        if constexpr (std::is_floating_point_v<T>) return detail::RealOf<T>(j);
        else return detail::IntegerOf<T>(j);
    } catch (const FieldError& e) {
        throw LoadError(file, jsonPath, e.what());
    }
}

}  // namespace engine
