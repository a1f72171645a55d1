#pragma once
#include "engine/scene/World.h"

namespace engine {
class Text;
}

namespace game {

// Writes the stage of the match being played on its text ("Stage 3"), read from the shared
// match state whenever the text is shown and every frame it stays shown.
class StageNumberText : public engine::Component {
public:
    engine::Ref<engine::Text> text;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

    // "Stage 3"; empty for no stage (0 or below).
    static std::string Caption(int stageId);

private:
    void Refresh();
};

}  // namespace game
