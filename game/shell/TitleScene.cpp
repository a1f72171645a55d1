/*
 * Runs the title screen: starts its music, answers its buttons and builds the list of stage
 * buttons. The ways out to a match go through SceneFader with a callback that runs later, so the
 * callbacks hold Refs or the world, not this object. The list takes its length from the match
 * scene's own data and its locks from the save record. A press on a stage comes back through
 * ChooseStage, which checks the save again and leaves the number in GameVariant's InGameVariant
 * before the match scene loads.
 */
#include "game/shell/TitleScene.h"

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"
#include "game/match/StageController.h"
#include "game/dialogs/DialogManager.h"
#include "game/match/InGameConstant.h"
#include "game/overlays/SceneFader.h"
#include "game/shell/StartButton.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/BGMName.h"
#include "game/sound/SoundManager.h"
#include "game/storage/SaveData.h"

namespace game {

// The base call keeps gameSetting among the fields scene data can set.
void TitleScene::DeclareFields(engine::FieldList<engine::Component>& f) {
    SceneBase::DeclareFields(f);
    f.Add("startButton", &TitleScene::startButton)
        .Add("answerText", &TitleScene::answerText)
        .Add("stagesPanel", &TitleScene::stagesPanel)
        .Add("stageGrid", &TitleScene::stageGrid)
        .Add("stageButtonTemplate", &TitleScene::stageButtonTemplate);
}

void TitleScene::DeclareClickHandlers(engine::ClickHandlers::List& h) {
    h.Add("OnStartClicked", &TitleScene::OnStartClicked)
        .Add("OnMatchClicked", &TitleScene::OnMatchClicked)
        .Add("OnDialogClicked", &TitleScene::OnDialogClicked)
        .Add("OnStagesClicked", &TitleScene::OnStagesClicked)
        .Add("OnStagesBackClicked", &TitleScene::OnStagesBackClicked);
}

std::string TitleScene::AnswerOf(ButtonType pressed) { return std::string("Answer: ") + ButtonTypeLabel(pressed); }

void TitleScene::Start() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) {
        engine::Log::Warning("TitleScene on '" + sceneObject().name() + "': no SoundManager; the title plays without music");
        return;
    }
    const std::vector<std::string> playing = sound->GetPlaying<templates::BGMContainer>();
    const SoundManager::Name first = playing.empty() ? SoundManager::Name() : SoundManager::Name(playing.front());
    // Stop comes before Play so that, when BGM_001 is already playing, the old run is cut and not
    // the new one.
    sound->Stop<templates::BGMContainer>(first, 0, {});
    sound->Play<templates::BGMContainer>(templates::BGMName::BGM_001, false, 0, {}, 0);
}

void TitleScene::OnStartClicked() {
    // The load comes a fade later, when this object may be gone: nothing here is captured raw.
    const engine::Ref<StartButton> button = startButton;
    // The world does the loading and is not replaced with the scene, so a plain pointer to it can
    // wait out the fade.
    engine::World* const w = &world();
    SceneFader::FadeToScene([button, w] {
        // Looked up when the fade calls back, not at the press. The handler loads "Game" itself,
        // hence the return: going on would ask for the scene twice.
        if (StartButton* b = button.Get()) {
            b->OnStartButtonClicked();
            return;
        }
        engine::Log::Warning("TitleScene: no start button; loading \"Game\" without its sound");
        w->LoadScene("Game");
    });
}

void TitleScene::OnMatchClicked() {
    engine::World* const w = &world();
    // The scene is found by the enumerator's spelling, so renaming InGame in the enum also changes
    // which scene is asked for.
    SceneFader::FadeToScene([w] { w->LoadScene(engine::EnumName(InGameConstant::Scene::InGame)); });
}

void TitleScene::OnDialogClicked() {
    DialogManager* manager = DialogManager::Instance();
    if (!manager) {
        engine::Log::Warning("TitleScene on '" + sceneObject().name() + "': no DialogManager; the question is not asked");
        return;
    }
    const engine::Ref<engine::Text> answer = answerText;
    // None while the question is open already: the open one answers.
    manager->Show<GeneralDialog>(kDialogCaption, kDialogMessage,
                                 [answer](ButtonType pressed) {
                                     if (engine::Text* text = answer.Get()) text->SetText(AnswerOf(pressed));
                                 },
                                 ButtonType::YES, ButtonType::NO);
}

int TitleScene::SavedStage() {
    templates::SaveData save;
    save.Load();  // a record that cannot be read is logged; the list then opens at stage 1
    // A saved stageGroupId of 3 gives 3; no record, or an id of 0 or below, gives
    // INITIAL_STAGE_ID.
    return save.IsExist() && save.stageGroupId > 0 ? save.stageGroupId : StageController::INITIAL_STAGE_ID;
}

int TitleScene::StageCount() {
    const std::string scene(engine::EnumName(InGameConstant::Scene::InGame));
    try {
        // The scene's data, built apart from the world (nothing of it wakes).
        for (const auto& o : engine::SceneLoader(world()).LoadScene(scene)) {
            const auto found = o->GetComponentsInChildren<StageController>(true);
            // The first StageController found decides, even when its template list is empty.
            if (!found.empty()) return static_cast<int>(found.front()->stageTemplateList.size());
        }
        engine::Log::Error("TitleScene: the scene \"" + scene + "\" has no StageController; the stage list is empty");
    } catch (const engine::LoadError& e) {
        engine::Log::Error(std::string("TitleScene: the stage list is empty: ") + e.what());
    }
    return 0;
}

void TitleScene::OnStagesClicked() {
    if (!stagesPanel || !stageGrid || !stageButtonTemplate) {
        engine::Log::Warning("TitleScene on '" + sceneObject().name() + "': no stage list in the scene data");
        return;
    }
    stageButtonTemplate->SetActive(false);
    stagesPanel->SetActive(true);  // first: coming to life puts a template's position in place
    // Buttons of an earlier showing go first, or each opening would stack another set on the grid.
    for (const auto& ref : stageButtons_)
        if (engine::SceneObject* b = ref.Get()) world().Destroy(*b);
    stageButtons_.clear();

    const int count = StageCount();
    const int saved = SavedStage();
    // Rounds up: 10 stages in 4 columns make (10 + 3) / 4 = 3 rows.
    const int rows = (count + kStageColumns - 1) / kStageColumns;
    for (int stage = 1; stage <= count; ++stage) {
        engine::SceneObject& b = world().Instantiate(*stageButtonTemplate, stageGrid.Get());
        b.SetName("Stage" + std::to_string(stage));
        b.SetActive(true);  // as the panel: alive before it is placed
        // Both count from 0, and the offsets centre the grid on the anchor. With 10 stages, stage
        // 1 lands at (-1.5 * 230, 1 * 180) = (-345, 180), and stage 6, in column 1 of row 1, at
        // (-115, 0).
        const int column = (stage - 1) % kStageColumns, row = (stage - 1) / kStageColumns;
        if (auto* rect = b.GetComponent<engine::UIRect>())
            rect->SetAnchoredPosition({(static_cast<float>(column) - (kStageColumns - 1) * 0.5f) * kStageSpacingX,
                                       ((rows - 1) * 0.5f - static_cast<float>(row)) * kStageSpacingY});
        // With stage 3 saved, 1 and 2 are open, 3 is open in the colour of the next one, and 4
        // onwards are locked.
        const bool locked = stage > saved;
        if (auto* image = b.GetComponent<engine::Image>())
            image->color = locked ? engine::Color{0.25f, 0.25f, 0.27f, 1}
                                  : stage == saved ? engine::Color{0, 0.620f, 0.451f, 1}  // #009E73, the next one
                                                   : engine::Color{0.337f, 0.706f, 0.914f, 1};  // #56B4E9
        for (engine::Text* text : b.GetComponentsInChildren<engine::Text>(true)) {
            text->SetText(std::to_string(stage));
            if (locked) text->color = engine::Color{0.55f, 0.55f, 0.57f, 1};
        }
        if (auto* button = b.GetComponent<engine::Button>()) {
            button->interactable = !locked;
            // Drops listeners already on the copy, so that a press only chooses this stage.
            button->RemoveAllListeners();
            const engine::Ref<engine::SceneObject> self(&sceneObject());
            button->AddClickListener([self, stage] {
                if (engine::SceneObject* o = self.Get())
                    if (auto* title = o->GetComponent<TitleScene>()) title->ChooseStage(stage);
            });
        }
        // Added in stage order: stage n sits at index n - 1.
        stageButtons_.emplace_back(&b);
    }
}

// Only hides the panel; the buttons stay until the list is next opened and rebuilt.
void TitleScene::OnStagesBackClicked() {
    if (stagesPanel) stagesPanel->SetActive(false);
}

void TitleScene::ChooseStage(int stage) {
    // The save is read afresh, so the check holds for direct calls too and does not rest on how
    // the button was drawn.
    if (stage < 1 || stage > SavedStage()) return;  // locked
    if (GameVariant* registry = GameVariant::Instance()) {
        // Set before the fade begins, so the choice is in place by the time the match scene loads.
        registry->Get<InGameVariant>()->chosenStageId = stage;
    } else {
        engine::Log::Warning("TitleScene: no GameVariant; the match starts on the saved stage");
    }
    engine::World* const w = &world();
    SceneFader::FadeToScene([w] { w->LoadScene(engine::EnumName(InGameConstant::Scene::InGame)); });
}

}  // namespace game

SPLAT_COMPONENT(game::TitleScene)
SPLAT_CLICK_HANDLERS(game::TitleScene)
