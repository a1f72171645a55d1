/*
 * Drives match attempts from the choice of stage to the result panel. OnEnable fills the shared
 * settings and picks the stage once, then Init builds a fresh model, stage and characters and
 * starts the count-in, which ends by setting the status to Play. From then on FixedUpdate plays a
 * step at a time until the model's status leaves Play; the end then runs through delayed steps
 * that set Finish. Retry and next stage lead back to Init, which first cancels what the former
 * attempt left pending. The model is reached through the shared InGameVariant, so steps that run
 * late must look it up again.
 */
#include "game/match/InGameController.h"

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "game/cameras/InGameCameraController.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/PlayerController.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"
#include "game/match/InGameView.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"

namespace game {

using Status = InGameConstant::InGameStatus;
using Button = InGameConstant::ButtonType;

void InGameController::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    // The character list is not marked Required; SetUpCharacters checks its entries at the start
    // of each attempt instead.
    f.Add("isAdMovie", &InGameController::isAdMovie)
        .Add("isShowAttackRange", &InGameController::isShowAttackRange)
        .Add("isShowThrowPointer", &InGameController::isShowThrowPointer)
        .Add("cameraController", &InGameController::cameraController)
        .Required()
        .Add("stageController", &InGameController::stageController)
        .Required()
        .Add("characterControllerList", &InGameController::characterControllerList)
        .Add("inGameView", &InGameController::inGameView)
        .Required();
}

void InGameController::DeclareClickHandlers(engine::ClickHandlers::List& h) {
    h.Add("OnClickTitleButton", &InGameController::OnClickTitleButton);
}

// Null until OnEnable has set the variant and a model is stored in it, so callers check. The
// pointer is borrowed: the next Init replaces the model, so do not keep it across attempts.
InGameModel* InGameController::GetInGameModel() const {
    return inGameVariant ? inGameVariant->inGameModel.get() : nullptr;
}

Status InGameController::GetGameStatus() const { return inGameVariant ? inGameVariant->GetGameStatus() : Status::None; }

std::string InGameController::Describe() const { return "InGameController on '" + sceneObject().name() + "'"; }

// ---- start-up -------------------------------------------------------------------------------

void InGameController::OnEnable() {
    // Enabling the component again must not choose the stage anew and throw away the running
    // attempt.
    if (started_) return;
    started_ = true;

    if (GameVariant* registry = GameVariant::Instance()) {
        inGameVariant = registry->Get<InGameVariant>();
    } else {
        // The match can still be played; only its settings are not shared with anyone.
        engine::Log::Error(Describe() + ": no GameVariant in the scene or kept from an earlier one; "
                           "the match keeps its settings to itself");
        inGameVariant = std::make_shared<InGameVariant>();
    }
    // The shared object may still hold the values of an earlier match; this scene's own settings
    // replace them.
    inGameVariant->isAdMovie = isAdMovie;
    inGameVariant->isShowAttackRange = isShowAttackRange;
    inGameVariant->isShowThrowPointer = isShowThrowPointer;

    int stageId = isAdMovie ? StageController::INITIAL_STAGE_ID : LoadStageId();
    // The pick is used once and can only go back, not ahead. With stage 7 saved, a pick of 3 plays
    // 3 and sets replayBelow_ to 7; a pick of 7 is a normal start; a pick of 9 is dropped and 7 is
    // played. In ad mode the pick is left untouched.
    if (const int chosen = inGameVariant->chosenStageId; chosen > 0 && !isAdMovie) {
        inGameVariant->chosenStageId = 0;
        if (chosen < stageId) replayBelow_ = stageId;
        if (chosen <= stageId) stageId = chosen;
    }
    // Must come before Init, which asks the stage controller for the stage number.
    stageController->Initialize(stageId);
    Init(false);
}

int InGameController::LoadStageId() {
    saveData.Load();
    // A record that is there but cannot be read keeps 0 and starts at stage 1; it is left as
    // it is until the next stage is saved.
    if (saveData.IsExist()) return saveData.stageGroupId == 0 ? StageController::INITIAL_STAGE_ID : saveData.stageGroupId;
    // With no record yet, one is written at once rather than after the first cleared stage.
    saveData.stageGroupId = StageController::INITIAL_STAGE_ID;
    saveData.Save();
    return StageController::INITIAL_STAGE_ID;
}

void InGameController::SaveStageId(int stageId) {
    saveData.stageGroupId = stageId;
    saveData.Save();
}

// ---- one attempt ----------------------------------------------------------------------------

void InGameController::Init(bool /*isRetryGame*/) {
    // Has to come first: the delayed steps look up the model when they run, so a leftover result
    // step would set the new attempt to Finish.
    CancelPendingSteps();

    auto model = std::make_shared<InGameModel>();
    inGameVariant->inGameModel = model;
    StageController& stages = *stageController;
    model->Init(stages.StageId());

    stages.CreateStage();
    if (InGameCameraController* rig = cameraController.Get()) rig->Init();

    Stage* stage = stages.Stage();
    if (!stage) {
        engine::Log::Error(Describe() + ": stage " + std::to_string(stages.StageId()) +
                           " was not built; the match does not start");
        return;
    }
    // On failure the count-in is not started, so the characters do not begin to play; the error
    // has already been logged.
    if (!SetUpCharacters(*stage)) return;

    model->SetCharacterInfoList(characterControllerList.shared());
    if (InGameView* view = inGameView.Get()) {
        // The view keeps the listener, so it captures a Ref instead of a bare this: a click after
        // the controller is gone does nothing.
        const engine::Ref<InGameController> self(this);
        view->Init(*model, [self](Button button) {
            if (self) self->OnClickButton(button);
        });
    }
    prepareRoutines_.push_back(StartRoutine(PrepareGame()));
}

// Every check runs before the first character is initialised, so a bad setup leaves none of them
// placed on the new stage.
bool InGameController::SetUpCharacters(Stage& stage) {
    CharacterList& list = *characterControllerList;
    const int count = static_cast<int>(list.size());
    // An empty list, a missing first entry and a first entry of another class all end up null here
    // and share one error.
    playerController = list.empty() ? nullptr : dynamic_cast<PlayerController*>(list.front().Get());
    if (!playerController) {
        engine::Log::Error(Describe() + ": the first of characterControllerList must be the player's PlayerController; "
                           "the match does not start");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!list[static_cast<std::size_t>(i)]) {
            engine::Log::Error(Describe() + ": characterControllerList/" + std::to_string(i) +
                               " is missing; the match does not start");
            return false;
        }
    }
    // Spare start points are allowed but not used, even in a random draw: 4 characters on a stage
    // with 6 points get points 0 to 3.
    if (stage.StartPointCount() < count) {
        engine::Log::Error(Describe() + ": stage '" + stage.sceneObject().name() + "' has " +
                           std::to_string(stage.StartPointCount()) + " start points for " + std::to_string(count) +
                           " characters; the match does not start");
        return false;
    }

    const std::shared_ptr<const CharacterList> shared = characterControllerList.shared();
    if (stage.IsRandomStartPosition()) {
        // Draws without putting back, so no two characters share a point. With 3 characters, k = 1
        // takes point 1 and leaves {0, 2}; k = 1 again takes point 2, and the last character gets
        // 0. The draw relies on Range excluding its upper bound.
        std::vector<int> indices(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) indices[static_cast<std::size_t>(i)] = i;
        for (const auto& character : list) {
            const int k = world().random().Range(0, static_cast<int>(indices.size()));
            character->Init(&stage, indices[static_cast<std::size_t>(k)], shared);
            indices.erase(indices.begin() + k);
        }
    } else {
        for (int i = 0; i < count; ++i) list[static_cast<std::size_t>(i)]->Init(&stage, i, shared);
    }
    return true;
}

// The panel appears after 0.5 s, goes at 1.0 s, and play starts right then. The view is fetched
// again after each wait because it may be destroyed while the routine is suspended.
engine::Routine InGameController::PrepareGame() {
    if (InGameModel* model = GetInGameModel()) model->PrepareGame();
    co_await engine::WaitSeconds{kPrepareWait};
    if (InGameView* view = inGameView.Get()) view->ShowPrepare();
    co_await engine::WaitSeconds{kPrepareWait};
    if (InGameView* view = inGameView.Get()) view->HidePrepare();
    StartGame();
}

void InGameController::StartGame() {
    if (InGameModel* model = GetInGameModel()) model->StartGame();
    for (const auto& character : *characterControllerList)
        if (character) character->StartGame();
}

// ---- play -----------------------------------------------------------------------------------

void InGameController::FixedUpdate() {
    if (inGameVariant && inGameVariant->GetGameStatus() == Status::Play) PlayGame();
}

void InGameController::PlayGame() {
    InGameModel* model = GetInGameModel();
    PlayerController* player = playerController.Get();
    if (!model || !player) return;

    // The rule runs before anyone moves, so an end caused by this step's movement is seen in the
    // next one. The deciding step still moves the characters and the camera.
    model->CheckGame(*player, *characterControllerList);
    for (const auto& character : *characterControllerList)
        if (character) character->Move();
    if (InGameCameraController* rig = cameraController.Get()) rig->UpdatePosition(player->Position());

    if (InGameView* view = inGameView.Get()) {
        if (model->inGameStatus == Status::Play) view->UpdatePlay(*model);
        else view->HidePlay(*model);
    }
    // Reached with an end status once per attempt: FixedUpdate stops calling as soon as the status
    // is not Play, so the end steps are not scheduled twice.
    switch (model->inGameStatus) {
        case Status::DeathPlayer:
        case Status::Failed: FinishGame(false, false); break;
        case Status::Success: FinishGame(true, false); break;
        default: break;
    }
}

// ---- the end of an attempt -------------------------------------------------------------------

engine::TweenHandle InGameController::After(float seconds, void (InGameController::*step)()) {
    const engine::Ref<InGameController> self(this);
    engine::TweenHandle call = engine::tweens::DelayedCall(world(), seconds, [self, step] {
        if (InGameController* controller = self.Get()) (controller->*step)();
    });
    call->SetLink(*this);
    // Handles of steps that have already run stay here until the next CancelPendingSteps, which
    // calls Kill on them too.
    pendingSteps_.push_back(call);
    return call;
}

// A success or failure only schedules its steps, and the status reaches Finish when the result
// step runs. The retry path does everything at once, because the Init that follows would cancel
// delayed steps.
void InGameController::FinishGame(bool isSuccess, bool isRetryGame) {
    InGameModel* model = GetInGameModel();
    InGameCameraController* rig = cameraController.Get();
    InGameView* view = inGameView.Get();
    if (isSuccess) {
        if (view && model) view->UpdatePlay(*model);
        if (rig) rig->ShowBeforeResultCamera(true);
        // Both delays count from the finish, not from each other: the motion comes at 0.75 s and
        // the result at 1.5 s.
        After(kSuccessMotionDelay, &InGameController::ShowSuccessMotion);
        After(kSuccessResultDelay, &InGameController::ShowSuccessResult);
    } else if (isRetryGame) {
        if (PlayerController* player = playerController.Get()) player->Death();
        if (view && model) view->ShowResult(*model);
        if (model) model->FinishGame();
    } else {
        if (rig) rig->ShowBeforeResultCamera(false);
        After(kFailureResultDelay, &InGameController::ShowFailureResult);
    }
}

void InGameController::ShowSuccessMotion() {
    if (PlayerController* player = playerController.Get()) player->Success();
}

void InGameController::ShowSuccessResult() {
    if (InGameCameraController* rig = cameraController.Get()) rig->ShowResultCamera();
    InGameModel* model = GetInGameModel();
    if (!model) return;
    if (InGameView* view = inGameView.Get()) view->ShowResult(*model);
    // From here on NextGame accepts a press; during the delay it ignores one.
    model->FinishGame();
}

void InGameController::ShowFailureResult() {
    if (PlayerController* player = playerController.Get()) player->Death();
    InGameModel* model = GetInGameModel();
    if (!model) return;
    if (InGameView* view = inGameView.Get()) view->ShowResult(*model);
    model->FinishGame();
}

void InGameController::CancelPendingSteps() {
    for (const auto& step : pendingSteps_) step->Kill();
    pendingSteps_.clear();
    for (const auto& routine : prepareRoutines_) routine.Stop();
    prepareRoutines_.clear();
}

// Unlike NextGame, this works in any status, so it can give up an attempt midway. In ad mode it
// moves on to the next stage, without touching the save record.
void InGameController::RetryGame() {
    FinishGame(false, true);
    if (isAdMovie) stageController->NextStage();
    Init(true);
}

void InGameController::NextGame() {
    // Keeps a press during play or the end delays from skipping a stage.
    if (GetGameStatus() != Status::Finish) return;
    FinishGame(false, true);
    stageController->NextStage();
    const int next = stageController->StageId();
    // With stage 7 saved and a replay begun at 3, stages 4 to 6 are not saved. Reaching 7 ends the
    // replay, again without saving since the record already holds 7; the following 8 is saved.
    if (replayBelow_ > 0 && next > 0 && next <= replayBelow_) {
        if (next == replayBelow_) replayBelow_ = 0;  // back at the saved stage
    } else {
        replayBelow_ = 0;
        SaveStageId(next);
    }
    Init(false);
}

// ---- buttons --------------------------------------------------------------------------------

void InGameController::OnClickButton(Button buttonType) {
    switch (buttonType) {
        case Button::Start: prepareRoutines_.push_back(StartRoutine(PrepareGame())); break;
        case Button::Retry: RetryGame(); break;
        case Button::NextGame: NextGame(); break;
        // None and Setting have no action here and are logged by name, as "Setting"; a value
        // outside the enum table is logged as its number.
        default: {
            const auto* entry = engine::FindEnumEntry(buttonType);
            const std::string name = entry ? std::string(entry->name) : std::to_string(static_cast<int>(buttonType));
            engine::Log::Error("UnknownButtonType: " + name);
            break;
        }
    }
}

// Saves nothing: a cleared stage moves the record on only through NextGame, not by leaving for the
// title.
void InGameController::OnClickTitleButton() {
    world().LoadScene(engine::EnumName(InGameConstant::Scene::Title));
}

}  // namespace game

SPLAT_COMPONENT(game::InGameController)
SPLAT_CLICK_HANDLERS(game::InGameController)
