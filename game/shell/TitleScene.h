#pragma once
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/ClickHandlers.h"
#include "game/dialogs/ButtonType.h"
#include "game/shell/SceneBase.h"

namespace engine {
class Text;
}

namespace game {

class StartButton;

// The title's scene object: the title has its own music. Its buttons leave the title behind
// the fade, and one asks a YES / NO question so the dialogs can be tried by hand.
//
// Scene data: {"type": "TitleScene", "gameSetting": {...}, "startButton": "StartButton",
//              "answerText": "TitleCanvas/Answer", "stagesPanel": "TitleCanvas/Stages",
//              "stageGrid": "TitleCanvas/Stages/Grid", "stageButtonTemplate": ""TitleCanvas/StageList/Grid/Template"};
// buttons bind OnStartClicked, OnMatchClicked, OnDialogClicked, OnStagesClicked and
// OnStagesBackClicked.
//
// The stage list holds one button per stage of the match scene: the stages up to the saved one
// (the stage the Match button plays) can be played again, those beyond it are locked.
class TitleScene : public SceneBase {
public:
    static constexpr const char* kDialogCaption = "A question";
    static constexpr const char* kDialogMessage = "Ready to splat some paint?";

    engine::Ref<StartButton> startButton;  // loads "Game", with its sound
    engine::Ref<engine::Text> answerText;  // where the dialog's answer is shown
    engine::Ref<engine::SceneObject> stagesPanel;          // the stage list; off until asked for
    engine::Ref<engine::SceneObject> stageGrid;            // where the stage buttons go
    engine::Ref<engine::SceneObject> stageButtonTemplate;  // one stage's button, copied per stage

    static constexpr int kStageColumns = 4;
    static constexpr float kStageSpacingX = 230, kStageSpacingY = 180;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    static void DeclareClickHandlers(engine::ClickHandlers::List& h);
    // "Answer: Yes" for YES.
    static std::string AnswerOf(ButtonType pressed);

    // Cuts the music that plays (no fade) and starts "BGM_001".
    void Start() override;

    // Fade out, "Game" through the start button, fade in.
    void OnStartClicked();
    // Fade out, "InGame", fade in.
    void OnMatchClicked();
    // Opens the general dialog with YES and NO; the pressed one shows in answerText.
    void OnDialogClicked();
    // Shows the stage list, built afresh from the match scene's stages and the saved stage.
    void OnStagesClicked();
    void OnStagesBackClicked();
    // Fade out, "InGame" on `stage`, fade in; nothing for a locked stage.
    void ChooseStage(int stage);

    // The stage the Match button plays: the saved one, 1 when none is saved.
    static int SavedStage();
    // How many stages the match scene has; 0 (logged) when its data cannot be read.
    int StageCount();
    // The list's buttons, stage 1 first; empty until the list is first shown.
    const std::vector<engine::Ref<engine::SceneObject>>& StageButtons() const { return stageButtons_; }

private:
    std::vector<engine::Ref<engine::SceneObject>> stageButtons_;
};

}  // namespace game
