#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Macros.h"

namespace engine {

class World;

// Assets by path under the assets folder ("prefabs/Ball", "NavMeshData/stage1"), loaded once
// and cached until unloaded. A path that leaves the assets folder is refused, and so is an
// asset that contains itself (the LoadError names the assets of the cycle).
class Resources {
public:
    using Loader = std::function<std::shared_ptr<void>(World&, const std::string& assetPath)>;

    Resources(World& world, std::filesystem::path root) : world_(world), root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    // The file of an asset path with the given extension (".json"); throws LoadError when the
    // path is empty, absolute, or climbs out of the assets folder.
    std::filesystem::path FileOf(std::string_view assetPath, std::string_view extension) const;

    // Throws LoadError naming the file when it is missing or broken.
    template <class T>
    std::shared_ptr<T> Load(std::string_view assetPath) {
        return std::static_pointer_cast<T>(LoadAny(std::type_index(typeid(T)), assetPath));
    }
    void Unload(std::string_view assetPath);  // assets of every type at that path
    void UnloadAll() { cache_.clear(); }
    // Unloads every asset that nothing but the cache holds, over and over until none is left
    // (a dropped asset may have been the last holder of another); returns how many went. An
    // asset kind whose users point into it by handle instead of sharing it (a prefab's objects)
    // registers an InUse test, and its assets stay while the test says so.
    int UnloadUnused();
    bool IsLoaded(std::string_view assetPath) const;

    // Each asset class registers how it is read (once, at start-up).
    static void RegisterLoader(std::type_index type, Loader loader);
    using InUse = std::function<bool(const void* asset)>;
    static void RegisterInUse(std::type_index type, InUse inUse);

private:
    using Key = std::pair<std::type_index, std::string>;
    std::shared_ptr<void> LoadAny(std::type_index type, std::string_view assetPath);
    World& world_;
    std::filesystem::path root_;
    std::map<Key, std::shared_ptr<void>> cache_;
    std::vector<Key> loading_;  // assets being read now, outermost first
};

}  // namespace engine

#define SPLAT_ASSET_LOADER(Type, Function)                                                            \
    namespace {                                                                                       \
    [[maybe_unused]] const bool SPLAT_UNIQUE_NAME(splat_loader_) =                                    \
        (::engine::Resources::RegisterLoader(std::type_index(typeid(Type)), Function), true);         \
    }
