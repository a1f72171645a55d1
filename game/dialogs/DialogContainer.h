#pragma once
// A dialog container: a data asset (assets/dialogs/NAME.json) naming dialog templates, each
// a prefab whose root carries a dialog component:
//   {"ContainerName": "Dialogs", "Templates": ["dialogs/GeneralDialog", null]}
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/render/AssetField.h"
#include "engine/scene/Object.h"

namespace engine {
class Prefab;
class Resources;
}

namespace game {

class GeneralDialog;

// A named list of dialog templates; the dialog manager searches its containers in order for
// the first template of a class. Entries may be empty.
class DialogContainer {
public:
    std::string ContainerName;  // the key for DialogManager::Add and Remove
    std::vector<engine::Ref<GeneralDialog>> Templates;
    std::string assetPath;  // set for containers loaded from the assets folder; unloaded on Remove

    // Reads a container file, loading its prefabs through `resources`; throws LoadError naming
    // `file` and the JSON path of the fault.
    static std::shared_ptr<DialogContainer> Parse(const engine::Json& j, const std::string& file,
                                                  engine::Resources& resources);

private:
    std::vector<std::shared_ptr<engine::Prefab>> prefabs;  // keep the templates loaded
};

}  // namespace game

// A field that names a container by its asset path ("dialogs/DialogContainer"), or null.
namespace engine {
template <>
struct FieldCodec<std::shared_ptr<game::DialogContainer>>
    : detail::AssetCodec<game::DialogContainer, std::shared_ptr<game::DialogContainer>> {};
}  // namespace engine
