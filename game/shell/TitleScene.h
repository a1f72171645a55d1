#pragma once
#include <string>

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
//              "answerText": "TitleCanvas/Answer"}; buttons bind OnStartClicked, OnMatchClicked
// and OnDialogClicked.
class TitleScene : public SceneBase {
public:
    static constexpr const char* kDialogCaption = "A question";
    static constexpr const char* kDialogMessage = "Ready to splat some paint?";

    engine::Ref<StartButton> startButton;  // loads "Game", with its sound
    engine::Ref<engine::Text> answerText;  // where the dialog's answer is shown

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
};

}  // namespace game
