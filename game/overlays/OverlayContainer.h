#pragma once
// A named list of overlay templates; the overlay group searches its containers in order for
// the first template of a class. As an asset (assets/overlays/NAME.json) each entry is a prefab
// whose root carries the overlay, or null:
//   {"ContainerName": "Resident", "Templates": ["overlays/Fade", null, "overlays/DeInputUI"]}
#include <memory>
#include <string>
#include <vector>

#include "engine/render/AssetField.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"

namespace game {

class OverlayObject;

class OverlayContainer {
public:
    std::string ContainerName;  // the key for OverlayGroup::Add and Remove
    std::vector<engine::Ref<OverlayObject>> Templates;  // entries may be empty
    std::string assetPath;  // set for containers loaded from the assets folder

    // Throws engine::LoadError naming `file` and the JSON path of the fault.
    static std::shared_ptr<OverlayContainer> Parse(engine::World& world, const engine::Json& j, const std::string& file);

private:
    std::vector<std::shared_ptr<engine::Prefab>> prefabs_;  // keep the templates' hierarchies
};

}  // namespace game

// A field that names a container by its asset path ("overlays/Resident"), or null.
namespace engine {
template <>
struct FieldCodec<std::shared_ptr<const game::OverlayContainer>> : detail::AssetCodec<game::OverlayContainer> {};
}  // namespace engine
