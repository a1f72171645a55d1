#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/RefField.h"
#include "game/hud/InGameUiView.h"

namespace game {

class InGameModel;

// The match controller's way to the in-game UI: forwards each call to the UI view, so the
// controller does not depend on how the HUD is laid out.
class InGameView : public engine::Component {
public:
    using ClickListener = InGameUiView::ClickListener;

    engine::Ref<engine::SceneObject> characterRoot;  // where the scene keeps the characters
    engine::Ref<engine::SceneObject> stageRoot;      // where the scene keeps the stage
    engine::Ref<InGameUiView> inGameUiView;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Init(const InGameModel& inGameModel, ClickListener clickListener);
    void ShowPrepare();
    void HidePrepare();
    void StartGame() {}
    void UpdatePlay(const InGameModel& inGameModel);
    void HidePlay(const InGameModel& inGameModel);
    void ShowResult(const InGameModel& inGameModel);
    void RetryGame() {}
};

}  // namespace game
