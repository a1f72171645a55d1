#pragma once
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace game {

class OverlayObject;

// A named list of overlay templates; the overlay group searches its containers in order for
// the first template of a class. Entries may be empty.
class OverlayContainer {
public:
    std::string ContainerName;  // the key for OverlayGroup::Add and Remove
    std::vector<engine::Ref<OverlayObject>> Templates;
    std::string assetPath;  // set for containers loaded from the assets folder
};

}  // namespace game
