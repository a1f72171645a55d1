#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/RefField.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ClickHandlers.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/match/InGameConstant.h"
#include "game/match/InGameModel.h"
#include "game/storage/SaveData.h"

namespace game {

class InGameCameraController;
class InGameVariant;
class InGameView;
class PlayerController;
class Stage;
class StageController;

// Runs the match of the scene "InGame": reads the stage from the save record, has the stage
// built, puts every character on a start point, counts the match in, checks and moves it every
// physics step, finishes it with the end shots and the result panel, and answers the result
// buttons with a retry or the next stage.
class InGameController : public engine::Component {
public:
    using CharacterList = InGameModel::CharacterList;

    // Every character of the match, the player's first: one list that the match model and
    // the characters share with the controller. A copy of the controller gets a list of its own.
    class SharedCharacterList {
    public:
        SharedCharacterList() : list_(std::make_shared<CharacterList>()) {}
        SharedCharacterList(const SharedCharacterList& other) : list_(std::make_shared<CharacterList>(*other.list_)) {}
        SharedCharacterList& operator=(const SharedCharacterList& other) {
            if (this != &other) list_ = std::make_shared<CharacterList>(*other.list_);
            return *this;
        }
        CharacterList& operator*() const { return *list_; }
        CharacterList* operator->() const { return list_.get(); }
        const std::shared_ptr<CharacterList>& shared() const { return list_; }

    private:
        std::shared_ptr<CharacterList> list_;
    };

    static constexpr float kPrepareWait = 0.5f;         // before the prepare panel, and while it shows
    static constexpr float kSuccessMotionDelay = 0.75f;  // the player's goal motion after a success
    static constexpr float kSuccessResultDelay = 1.5f;   // the result shot and panel after a success
    static constexpr float kFailureResultDelay = 0.65f;  // knock-out and result panel after a failure

    bool isAdMovie = false;
    bool isShowAttackRange = false;
    bool isShowThrowPointer = false;
    engine::Ref<InGameCameraController> cameraController;
    engine::Ref<StageController> stageController;
    SharedCharacterList characterControllerList;
    engine::Ref<InGameView> inGameView;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    static void DeclareClickHandlers(engine::ClickHandlers::List& h);

    // ---- what a bot or a test may read
    const std::shared_ptr<InGameVariant>& GetInGameVariant() const { return inGameVariant; }
    InGameModel* GetInGameModel() const;
    InGameConstant::InGameStatus GetGameStatus() const;
    PlayerController* GetPlayerController() const { return playerController.Get(); }
    StageController* GetStageController() const { return stageController.Get(); }
    const CharacterList& GetCharacterControllerList() const { return *characterControllerList; }
    const templates::SaveData& GetSaveData() const { return saveData; }

    // ---- life cycle
    void OnEnable() override;
    void FixedUpdate() override;

    // ---- the match
    void Init(bool isRetryGame);
    engine::Routine PrepareGame();
    void StartGame();
    void PlayGame();
    void FinishGame(bool isSuccess, bool isRetryGame);
    void RetryGame();
    void NextGame();
    void OnClickButton(InGameConstant::ButtonType buttonType);
    void OnClickTitleButton();
    int LoadStageId();
    void SaveStageId(int stageId);

private:
    bool SetUpCharacters(Stage& stage);
    engine::TweenHandle After(float seconds, void (InGameController::*step)());
    void ShowSuccessMotion();
    void ShowSuccessResult();
    void ShowFailureResult();
    void CancelPendingSteps();
    std::string Describe() const;

    templates::SaveData saveData;
    std::shared_ptr<InGameVariant> inGameVariant;
    engine::Ref<PlayerController> playerController;

    bool started_ = false;
    // While a stage below the saved one is played again, the saved stage: the stages cleared on
    // the way up to it are not saved, so the progress is not set back. 0 otherwise.
    int replayBelow_ = 0;
    // The delayed steps of a finish and the count-ins still running: a new attempt stops them,
    // so that the end of an attempt that was given up never reaches the next one.
    std::vector<engine::TweenHandle> pendingSteps_;
    std::vector<engine::RoutineHandle> prepareRoutines_;
};

}  // namespace game

// Scene data writes the shared list as a plain list of references.
template <>
struct engine::FieldCodec<game::InGameController::SharedCharacterList> {
    using List = game::InGameController::CharacterList;
    using Inner = FieldCodec<List>;
    static constexpr FieldKind kKind = FieldKind::List;
    static constexpr bool kRemaps = true;
    static Json Save(const game::InGameController::SharedCharacterList& v) { return Inner::Save(*v); }
    static void Load(game::InGameController::SharedCharacterList& v, const Json& j, LoadContext* ctx) {
        Inner::Load(*v, j, ctx);
    }
    static void Parse(game::InGameController::SharedCharacterList& v, std::string_view text) { Inner::Parse(*v, text); }
    static void Remap(game::InGameController::SharedCharacterList& v, const RemapContext& r) { Inner::Remap(*v, r); }
};
