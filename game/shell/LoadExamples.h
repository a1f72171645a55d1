#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace game {

// Loads the demo scenes by name, for a developer's menu of examples.
class LoadExamples : public engine::Component {
public:
    // Loads assets/scenes/LEVEL.json in place of the current scene (at the end of the frame
    // when called during one). A scene that is not there, or will not load, is logged as an
    // error and the current scene stays.
    void LoadExample(const std::string& level);
};

}  // namespace game
