/*
 * Turns container JSON into a list of overlay templates. LoadContainer reads the file behind an
 * asset path and passes it to Parse, which checks the keys, loads the prefab of each listed path
 * and collects the overlay on its root. A fault in the JSON throws, so a half-filled container is
 * not handed out.
 */
#include "game/overlays/OverlayContainer.h"

#include "engine/scene/JsonFile.h"
#include "engine/scene/TypeRegistry.h"
#include "game/overlays/OverlayObject.h"

namespace game {

std::shared_ptr<OverlayContainer> OverlayContainer::Parse(engine::World& world, const engine::Json& j, const std::string& file) {
    if (!j.is_object()) throw engine::LoadError(file, "", "expected an object with ContainerName and Templates");
    for (const auto& [key, value] : j.items())
        if (key != "ContainerName" && key != "Templates")
            throw engine::LoadError(file, "/" + key, "an overlay container has only ContainerName and Templates");
    if (!j.contains("ContainerName") || !j["ContainerName"].is_string())
        throw engine::LoadError(file, "/ContainerName", "an overlay container names itself with a string");
    auto container = std::make_shared<OverlayContainer>();
    container->ContainerName = j["ContainerName"].get<std::string>();
    if (!j.contains("Templates")) return container;
    const engine::Json& templates = j["Templates"];
    if (!templates.is_array()) throw engine::LoadError(file, "/Templates", "expected a list of prefab paths or null");
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const std::string at = "/Templates/" + std::to_string(i);
        const engine::Json& entry = templates[i];
        if (entry.is_null()) {
            // A null keeps its slot as an empty reference, which OverlayGroup::FindTemplate steps
            // over.
            container->Templates.emplace_back();
            continue;
        }
        if (!entry.is_string()) throw engine::LoadError(file, at, "expected a prefab path or null");
        const std::string path = entry.get<std::string>();
        auto prefab = world.resources().Load<engine::Prefab>(path);
        auto* overlay = prefab->root().GetComponent<OverlayObject>();
        if (!overlay)
            throw engine::LoadError(file, at, "the prefab '" + engine::detail::Excerpt(path) + "' has no overlay on its root");
        container->Templates.emplace_back(overlay);
        // Templates holds only references, so the container has to own the prefab for as long as
        // its overlay is listed.
        container->prefabs_.push_back(std::move(prefab));
    }
    return container;
}

namespace {

std::shared_ptr<void> LoadContainer(engine::World& world, const std::string& assetPath) {
    const auto file = world.resources().FileOf(assetPath, ".json");
    auto container = OverlayContainer::Parse(world, engine::ReadJsonFile(file, "the overlay container file is missing"), file.string());
    // Parse leaves assetPath empty. OverlayGroup::Remove unloads by this path and skips the unload
    // when it is empty, as for a container parsed directly.
    container->assetPath = assetPath;
    return container;
}

}  // namespace
}  // namespace game

SPLAT_ASSET_LOADER(game::OverlayContainer, game::LoadContainer)
