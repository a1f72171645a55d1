/*
 * Passes the calls defined here on to the UI view and keeps no match state of its own. When
 * inGameUiView is empty the call does nothing, so callers need no check before it.
 */
#include "game/match/InGameView.h"

#include "engine/scene/TypeRegistry.h"
#include "game/match/InGameModel.h"

namespace game {

void InGameView::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("characterRoot", &InGameView::characterRoot)
        .Add("stageRoot", &InGameView::stageRoot)
        .Add("inGameUiView", &InGameView::inGameUiView)
        .Required();
}

// The listener comes by value and is moved on, so handing it to the UI view costs no further copy;
// without a UI view it is simply dropped.
void InGameView::Init(const InGameModel& inGameModel, ClickListener clickListener) {
    if (InGameUiView* ui = inGameUiView.Get()) ui->Init(inGameModel, std::move(clickListener));
}

void InGameView::ShowPrepare() {
    if (InGameUiView* ui = inGameUiView.Get()) ui->ShowPrepare();
}

void InGameView::HidePrepare() {
    if (InGameUiView* ui = inGameUiView.Get()) ui->HidePrepare();
}

void InGameView::UpdatePlay(const InGameModel& inGameModel) {
    if (InGameUiView* ui = inGameUiView.Get()) ui->UpdatePlay(inGameModel);
}

void InGameView::HidePlay(const InGameModel& inGameModel) {
    if (InGameUiView* ui = inGameUiView.Get()) ui->HidePlay(inGameModel);
}

void InGameView::ShowResult(const InGameModel& inGameModel) {
    if (InGameUiView* ui = inGameUiView.Get()) ui->ShowResult(inGameModel);
}

}  // namespace game

SPLAT_COMPONENT(game::InGameView)
