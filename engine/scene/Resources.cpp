/*
 * Finds, loads and caches assets, keyed by type and path together. LoadAny answers from the cache
 * or calls the loader registered for the type, which may ask for further assets in turn; loading_
 * holds the chain of loads in progress and so exposes a cycle. Loaders and in-use tests are shared
 * by the whole program, while each Resources has its own cache.
 */
#include "engine/scene/Resources.h"

#include <algorithm>
#include <mutex>

#include "engine/scene/ProjectSettings.h"

namespace engine {
namespace {
std::map<std::type_index, Resources::Loader>& Loaders() {
    // A function-local static is built on first use, so registrations made during static
    // initialization work whatever order the source files are initialized in.
    static std::map<std::type_index, Resources::Loader> loaders;
    return loaders;
}
std::map<std::type_index, Resources::InUse>& InUseTests() {
    static std::map<std::type_index, Resources::InUse> tests;
    return tests;
}
}  // namespace

void Resources::RegisterLoader(std::type_index type, Loader loader) { Loaders()[type] = std::move(loader); }
void Resources::RegisterInUse(std::type_index type, InUse inUse) { InUseTests()[type] = std::move(inUse); }

std::filesystem::path Resources::FileOf(std::string_view assetPath, std::string_view extension) const {
    const std::string p(assetPath);
    if (p.empty()) throw LoadError(p, "", "empty asset path");
    const std::filesystem::path rel(p);
    if (rel.is_absolute() || p.find('\\') != std::string::npos) throw LoadError(p, "", "asset paths are relative to the assets folder");
    for (const auto& part : rel)
        if (part == "..") throw LoadError(p, "", "asset path leaves the assets folder");
    // A name the file system cannot take (too long, say) is a fault of the asset path, reported
    // as one, not an exception of the file system's own kind that nothing above expects.
    std::error_code error;
    const auto base = std::filesystem::weakly_canonical(root_, error);
    if (error) throw LoadError(p, "", "cannot resolve the assets folder: " + error.message());
    // The extension is appended, not substituted: "Ball.v2" becomes "Ball.v2.json".
    // weakly_canonical accepts a path that does not exist, so a missing file is not reported here.
    const auto full = std::filesystem::weakly_canonical(root_ / (p + std::string(extension)), error);
    if (error) throw LoadError(p, "", "cannot resolve the asset path: " + error.message());
    // Symbolic links could still point outside; compare the resolved paths.
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    // Paths are compared part by part: with base /game/assets, /game/assets2/x.json differs at the
    // last base part and is refused, although its text starts the same.
    if (b != base.end()) throw LoadError(p, "", "asset path leaves the assets folder");
    return full;
}

std::shared_ptr<void> Resources::LoadAny(std::type_index type, std::string_view assetPath) {
    const auto key = std::make_pair(type, std::string(assetPath));
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto loader = Loaders().find(type);
    if (loader == Loaders().end()) throw LoadError(std::string(assetPath), "", "no loader for this kind of asset");
    // An asset that needs itself while it is read (a prefab placed inside itself, directly or
    // through others) would be read without end.
    if (auto first = std::find(loading_.begin(), loading_.end(), key); first != loading_.end()) {
        std::string cycle;
        for (auto it = first; it != loading_.end(); ++it) cycle += it->second + " -> ";
        throw LoadError(key.second, "", "contains itself: " + cycle + key.second);
    }
    loading_.push_back(key);
    struct Done {
        std::vector<Key>& loading;
        // Runs on a throw too; a key left behind would make the next attempt look like a cycle.
        ~Done() { loading.pop_back(); }
    } done{loading_};
    auto asset = loader->second(world_, std::string(assetPath));
    cache_[key] = asset;
    return asset;
}

void Resources::Unload(std::string_view assetPath) {
    // Only the cache's share is dropped; holders keep the old asset while the next Load reads a
    // new one.
    std::erase_if(cache_, [&](const auto& entry) { return entry.first.second == assetPath; });
}

int Resources::UnloadUnused() {
    int unloaded = 0;
    // If A holds B and B comes first in the cache, pass one keeps B and drops A, pass two drops B,
    // and pass three drops nothing and ends the loop with 2.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto it = cache_.begin(); it != cache_.end();) {
            const auto test = InUseTests().find(it->first.first);
            const bool inUse = it->second.use_count() > 1 || (test != InUseTests().end() && test->second(it->second.get()));
            if (inUse) {
                ++it;
                continue;
            }
            it = cache_.erase(it);
            ++unloaded;
            dropped = true;
        }
    }
    return unloaded;
}

bool Resources::IsLoaded(std::string_view assetPath) const {
    for (const auto& [key, value] : cache_)
        if (key.second == assetPath) return true;
    return false;
}

}  // namespace engine
