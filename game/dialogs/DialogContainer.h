#pragma once
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace game {

class GeneralDialog;

// A named list of dialog templates; the dialog manager searches its containers in order for
// the first template of a class. Entries may be empty.
class DialogContainer {
public:
    std::string ContainerName;  // the key for DialogManager::Add and Remove
    std::vector<engine::Ref<GeneralDialog>> Templates;
    std::string assetPath;  // set for containers loaded from the assets folder; unloaded on Remove
};

}  // namespace game
