#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/ClickHandlers.h"
#include "game/match/InGameConstant.h"
#include "game/match/InGameModel.h"

namespace engine {
class Text;
class UIRect;
}  // namespace engine

namespace game {

class CharacterDirectionUiView;
class MiniMapUiView;

// The screen-space UI of a match: the prepare panel, the play panel with the count of
// characters still standing, the minimap and the direction markers, and the result panel
// that slides in with one button. It never changes the match: every button press goes back
// to the match controller as a ButtonType through the listener handed to Init.
class InGameUiView : public engine::Component {
public:
    using ClickListener = std::function<void(InGameConstant::ButtonType)>;

    engine::Ref<engine::SceneObject> prepareRoot;
    engine::Ref<engine::SceneObject> playRoot;
    engine::Ref<MiniMapUiView> miniMap;
    engine::Ref<CharacterDirectionUiView> characterArrow;
    engine::Ref<engine::SceneObject> remainingCharacterRoot;  // layout only
    engine::Ref<engine::Text> remainingCharacterNumText;
    bool isShowMiniMap = false;
    engine::Ref<engine::SceneObject> resultRoot;
    engine::Ref<engine::SceneObject> resulButton;
    engine::Ref<engine::Text> resulButtonText;
    engine::Ref<engine::SceneObject> resultActionPoint;  // where the animated part starts
    engine::Ref<engine::UIRect> resultActionRoot;        // the animated part of the result panel
    std::vector<engine::Ref<engine::SceneObject>> resultObjectList;  // 0: success, 1: any other
    InGameConstant::InGameStatus resultStatus = InGameConstant::InGameStatus::None;
    ClickListener clickHandler;
    std::shared_ptr<engine::Sequence> resultSequence;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    static void DeclareClickHandlers(engine::ClickHandlers::List& h);

    void Init(const InGameModel& inGameModel, ClickListener clickListener);
    void ShowPrepare();
    void HidePrepare();
    void StartGame() {}
    void UpdatePlay(const InGameModel& inGameModel);
    void HidePlay(const InGameModel& inGameModel);
    void ShowResult(const InGameModel& inGameModel);
    void ShowWin() {}

    void OnClickStartButton();
    void OnClickRetryButton();
    void OnClickResultButton();
    void OnClickSettingButton() {}

    static constexpr float kResultMoveTime = 0.5f;
    // The anchored height the result panel slides up from: below a screen of the canvas's
    // reference height (1920), panel and all.
    static constexpr float kResultEnterY = -1500;
    static constexpr float kResultJumpHeight = 20;
    static constexpr float kResultJumpTime = 0.2f;

private:
    void ShowResultButton(InGameConstant::InGameStatus status);
    void Send(InGameConstant::ButtonType button) const;
    void KillResultSequence();

    // The play panel last showed a match already decided (a success or a knock-out waiting for
    // its result panel): its Retry button gives nothing up until the next attempt's Init.
    bool playDecided_ = false;
};

}  // namespace game
