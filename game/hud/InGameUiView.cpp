#include "game/hud/InGameUiView.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/JumpTween.h"
#include "engine/tween/UITweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/hud/CharacterDirectionUiView.h"
#include "game/hud/MiniMapUiView.h"

namespace game {

using Status = InGameConstant::InGameStatus;
using ButtonType = InGameConstant::ButtonType;

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// The end rule has spoken: the result panel is on its way.
bool IsDecided(Status status) {
    return status == Status::Success || status == Status::DeathPlayer || status == Status::Failed;
}

}  // namespace

void InGameUiView::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("prepareRoot", &InGameUiView::prepareRoot)
        .Add("playRoot", &InGameUiView::playRoot)
        .Add("miniMap", &InGameUiView::miniMap)
        .Add("characterArrow", &InGameUiView::characterArrow)
        .Add("remainingCharacterRoot", &InGameUiView::remainingCharacterRoot)
        .Add("remainingCharacterNumText", &InGameUiView::remainingCharacterNumText)
        .Add("isShowMiniMap", &InGameUiView::isShowMiniMap)
        .Add("resultRoot", &InGameUiView::resultRoot)
        .Add("resulButton", &InGameUiView::resulButton)
        .Add("resulButtonText", &InGameUiView::resulButtonText)
        .Add("resultActionPoint", &InGameUiView::resultActionPoint)
        .Add("resultActionRoot", &InGameUiView::resultActionRoot)
        .Add("resultObjectList", &InGameUiView::resultObjectList);
}

void InGameUiView::DeclareClickHandlers(engine::ClickHandlers::List& h) {
    h.Add("OnClickStartButton", &InGameUiView::OnClickStartButton)
        .Add("OnClickRetryButton", &InGameUiView::OnClickRetryButton)
        .Add("OnClickResultButton", &InGameUiView::OnClickResultButton)
        .Add("OnClickSettingButton", &InGameUiView::OnClickSettingButton);
}

void InGameUiView::Init(const InGameModel&, ClickListener clickListener) {
    clickHandler = std::move(clickListener);
    resultStatus = Status::None;
    playDecided_ = false;
    SetActive(prepareRoot, false);
    SetActive(playRoot, false);
    SetActive(resultRoot, false);
    SetActive(resulButton, true);
    if (resulButtonText) resulButtonText->SetText("");
    if (miniMap) {
        miniMap->Init(InGameConstant::MINI_MAP_SIZE);
        miniMap->sceneObject().SetActive(isShowMiniMap);
    }
    if (characterArrow) characterArrow->Init();
    KillResultSequence();
}

void InGameUiView::ShowPrepare() { SetActive(prepareRoot, true); }

void InGameUiView::HidePrepare() { SetActive(prepareRoot, false); }

void InGameUiView::UpdatePlay(const InGameModel& inGameModel) {
    SetActive(playRoot, true);
    // After a success the panel shows once more with the final count, while the result is
    // still to come.
    playDecided_ = IsDecided(inGameModel.inGameStatus);
    if (!remainingCharacterNumText) return;
    int standing = 0;
    if (inGameModel.characterInfoList)
        for (const auto& character : *inGameModel.characterInfoList)
            if (character && !character->IsFailed()) ++standing;
    remainingCharacterNumText->SetText(std::to_string(standing));
}

void InGameUiView::HidePlay(const InGameModel& inGameModel) {
    SetActive(playRoot, false);
    playDecided_ = IsDecided(inGameModel.inGameStatus);
}

void InGameUiView::ShowResult(const InGameModel& inGameModel) {
    resultStatus = inGameModel.inGameStatus;
    SetActive(playRoot, false);
    SetActive(resultRoot, true);
    SetActive(resulButton, false);
    for (const auto& object : resultObjectList) SetActive(object, false);
    // A second result while one slides in starts over rather than having two animations
    // pull the panel at once.
    KillResultSequence();

    if (!resultActionRoot) {
        engine::Log::Error(type().name + " on '" + sceneObject().name() +
                           "': no resultActionRoot to animate; the result button shows at once");
        ShowResultButton(resultStatus);
        return;
    }
    engine::Transform& panel = resultActionRoot->transform();
    if (resultActionPoint) panel.SetPosition(resultActionPoint->transform().position());
    const engine::Vec3 jumpEnd = panel.localPosition();
    // It comes up from below the screen, from its very first frame: the move starts where the
    // panel is when the sequence begins.
    resultActionRoot->SetAnchoredPosition({resultActionRoot->anchoredPosition().x, kResultEnterY});

    engine::World& w = world();
    auto sequence = engine::tweens::NewSequence(w);
    sequence->SetLink(*this);
    sequence->Append(engine::tweens::AnchoredMoveY(w, *resultActionRoot, 0, kResultMoveTime));
    sequence->AppendCallback([this] { ShowResultButton(resultStatus); });
    sequence->Append(engine::tweens::LocalJump(w, panel, jumpEnd, kResultJumpHeight, 1, kResultJumpTime, false));
    resultSequence = std::move(sequence);
}

void InGameUiView::ShowResultButton(Status status) {
    SetActive(resulButton, true);
    const bool success = status == Status::Success;
    // Success picks entry 0 and every other status picks entry 1. A list too short for the index
    // shows no decoration.
    const std::size_t decoration = success ? 0 : 1;
    if (decoration < resultObjectList.size()) SetActive(resultObjectList[decoration], true);
    if (resulButtonText) resulButtonText->SetText(success ? "NextGame" : "RetryGame");
}

void InGameUiView::Send(ButtonType button) const {
    // The listener may start the next attempt, whose Init replaces the listener: call a copy.
    if (const ClickListener listener = clickHandler) listener(button);
}

void InGameUiView::OnClickStartButton() { Send(ButtonType::Start); }

void InGameUiView::OnClickRetryButton() {
    // Between a result and its panel the attempt is over: giving it up then would throw a won
    // stage away (and knock the winner out). The result panel's own button answers later.
    if (playDecided_) return;
    Send(ButtonType::Retry);
}

// Any status but Success, None included, asks for a retry.
void InGameUiView::OnClickResultButton() {
    Send(resultStatus == Status::Success ? ButtonType::NextGame : ButtonType::Retry);
}

void InGameUiView::KillResultSequence() {
    if (!resultSequence) return;
    resultSequence->Kill(false);
    resultSequence.reset();
}

}  // namespace game

SPLAT_COMPONENT(game::InGameUiView)
SPLAT_CLICK_HANDLERS(game::InGameUiView)
