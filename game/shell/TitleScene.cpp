/*
 * Runs the title: starts its music and answers three clicks, two that fade to another scene and
 * one that asks a yes-or-no question and shows the reply. Work that finishes later is passed on as
 * a callback holding references or the world pointer, not this object. A missing sound manager,
 * start button, dialog manager or answer text costs only its own part of the title.
 */
#include "game/shell/TitleScene.h"

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/dialogs/DialogManager.h"
#include "game/match/InGameConstant.h"
#include "game/overlays/SceneFader.h"
#include "game/shell/StartButton.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/BGMName.h"
#include "game/sound/SoundManager.h"

namespace game {

void TitleScene::DeclareFields(engine::FieldList<engine::Component>& f) {
    // Without the base's fields, gameSetting would not be read from the title's scene data.
    SceneBase::DeclareFields(f);
    f.Add("startButton", &TitleScene::startButton).Add("answerText", &TitleScene::answerText);
}

void TitleScene::DeclareClickHandlers(engine::ClickHandlers::List& h) {
    h.Add("OnStartClicked", &TitleScene::OnStartClicked)
        .Add("OnMatchClicked", &TitleScene::OnMatchClicked)
        .Add("OnDialogClicked", &TitleScene::OnDialogClicked);
}

// Starting from a std::string makes + join text even if the label is a plain character pointer.
std::string TitleScene::AnswerOf(ButtonType pressed) { return std::string("Answer: ") + ButtonTypeLabel(pressed); }

void TitleScene::Start() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) {
        engine::Log::Warning("TitleScene on '" + sceneObject().name() + "': no SoundManager; the title plays without music");
        return;
    }
    const std::vector<std::string> playing = sound->GetPlaying<templates::BGMContainer>();
    // front() on an empty vector is undefined, so with no music playing a default Name is passed
    // instead.
    const SoundManager::Name first = playing.empty() ? SoundManager::Name() : SoundManager::Name(playing.front());
    // Stopping comes first; after Play, the request could meet the title's own music.
    sound->Stop<templates::BGMContainer>(first, 0, {});
    sound->Play<templates::BGMContainer>(templates::BGMName::BGM_001, false, 0, {}, 0);
}

void TitleScene::OnStartClicked() {
    // The load comes a fade later, when this object may be gone: nothing here is captured raw.
    const engine::Ref<StartButton> button = startButton;
    // Taken now because world() is called on this object, which may be gone when the fade ends.
    engine::World* const w = &world();
    SceneFader::FadeToScene([button, w] {
        // Looked up when the fade ends, so a button destroyed meanwhile counts as missing. The
        // return keeps a working button from being followed by a second load of the same scene.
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
    // The enum value gives the scene's name, and no button is involved, so this way needs no
    // fallback.
    SceneFader::FadeToScene([w] { w->LoadScene(engine::EnumName(InGameConstant::Scene::InGame)); });
}

void TitleScene::OnDialogClicked() {
    DialogManager* manager = DialogManager::Instance();
    if (!manager) {
        engine::Log::Warning("TitleScene on '" + sceneObject().name() + "': no DialogManager; the question is not asked");
        return;
    }
    // A copy of the reference goes into the callback, so an answer given after the text is
    // destroyed is dropped and not written through a dangling pointer.
    const engine::Ref<engine::Text> answer = answerText;
    // None while the question is open already: the open one answers.
    manager->Show<GeneralDialog>(kDialogCaption, kDialogMessage,
                                 [answer](ButtonType pressed) {
                                     if (engine::Text* text = answer.Get()) text->SetText(AnswerOf(pressed));
                                 },
                                 ButtonType::YES, ButtonType::NO);
}

}  // namespace game

SPLAT_COMPONENT(game::TitleScene)
SPLAT_CLICK_HANDLERS(game::TitleScene)
