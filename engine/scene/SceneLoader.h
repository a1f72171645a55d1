#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace engine {

class World;

// A template hierarchy loaded from assets/prefabs (or stages): copied into the world with
// World::Instantiate, never alive itself.
class Prefab {
public:
    Prefab(std::string assetPath, std::unique_ptr<SceneObject> root) : path_(std::move(assetPath)), root_(std::move(root)) {}
    const std::string& path() const { return path_; }
    SceneObject& root() const { return *root_; }

private:
    std::string path_;
    std::unique_ptr<SceneObject> root_;
};

// Reads scene and prefab files (format: docs/scene-data.md). Nothing reaches the world until
// the whole file has loaded; any fault throws a LoadError naming the file and JSON path.
class SceneLoader {
public:
    explicit SceneLoader(World& world) : world_(world) {}

    std::vector<std::unique_ptr<SceneObject>> LoadScene(const std::string& name);
    std::unique_ptr<SceneObject> LoadPrefab(const std::string& assetPath);
    // From text already read (tests, tools); `file` is the name used in errors.
    std::vector<std::unique_ptr<SceneObject>> ParseScene(const std::string& text, const std::string& file);
    std::unique_ptr<SceneObject> ParsePrefab(const std::string& text, const std::string& file);

private:
    std::vector<std::unique_ptr<SceneObject>> SceneFromJson(const Json& j, const std::string& file);
    std::unique_ptr<SceneObject> PrefabFromJson(const Json& j, const std::string& file);
    World& world_;
};

}  // namespace engine
