/*
 * Turns a container's JSON file into a list of dialog templates the manager can search. The asset
 * loader reads the file and hands it to the parser, which checks its shape, loads each named
 * prefab and keeps both the prefab and a reference to its root's dialog. Any fault throws, so a
 * half-filled container is never returned.
 */
#include "game/dialogs/DialogContainer.h"

#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "game/dialogs/GeneralDialog.h"

namespace game {

std::shared_ptr<DialogContainer> DialogContainer::Parse(const engine::Json& j, const std::string& file,
                                                        engine::Resources& resources) {
    if (!j.is_object()) throw engine::LoadError(file, "", "expected an object with ContainerName and Templates");
    // Unknown keys are refused, so a misspelt "Template" fails here instead of passing as a
    // container without templates.
    for (const auto& [key, value] : j.items())
        if (key != "ContainerName" && key != "Templates")
            throw engine::LoadError(file, "/" + key, "a dialog container has only ContainerName and Templates");
    if (!j.contains("ContainerName") || !j["ContainerName"].is_string())
        throw engine::LoadError(file, "/ContainerName", "a dialog container names itself with a string");
    auto container = std::make_shared<DialogContainer>();
    container->ContainerName = j["ContainerName"].get<std::string>();
    if (!j.contains("Templates")) return container;
    const engine::Json& list = j["Templates"];
    if (!list.is_array()) throw engine::LoadError(file, "/Templates", "expected an array of prefab paths or null");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/Templates/" + std::to_string(i);
        const engine::Json& entry = list[i];
        // A null keeps its place as an empty reference, so readers of Templates must check each
        // entry.
        if (entry.is_null()) {
            container->Templates.emplace_back();
            continue;
        }
        if (!entry.is_string()) throw engine::LoadError(file, at, "expected a prefab path or null");
        const std::string path = entry.get<std::string>();
        std::shared_ptr<engine::Prefab> prefab;
        try {
            prefab = resources.Load<engine::Prefab>(path);
        } catch (const engine::LoadError& e) {
            // Rethrown against the container's own file and entry, such as /Templates/1, with the
            // prefab's error kept at the end.
            throw engine::LoadError(file, at, "cannot load the dialog template '" + path + "': " + e.what());
        }
        GeneralDialog* dialog = prefab->root().GetComponent<GeneralDialog>();
        if (!dialog) throw engine::LoadError(file, at, "the root of '" + path + "' has no dialog component");
        // The reference points into the prefab, so the prefab is stored beside it to stay loaded
        // as long as the container.
        container->Templates.emplace_back(dialog);
        container->prefabs.push_back(std::move(prefab));
    }
    return container;
}

namespace {

std::shared_ptr<void> LoadContainer(engine::World& world, const std::string& assetPath) {
    const auto file = world.resources().FileOf(assetPath, ".json");
    auto container = DialogContainer::Parse(engine::ReadJsonFile(file, "the dialog container file is missing"),
                                            file.string(), world.resources());
    // Set only on this path: a container built by Parse alone has an empty path, and
    // DialogManager::Remove then unloads nothing.
    container->assetPath = assetPath;
    return container;
}

}  // namespace
}  // namespace game

SPLAT_ASSET_LOADER(game::DialogContainer, game::LoadContainer)
