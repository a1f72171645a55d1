#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "game/dialogs/ButtonDesc.h"
#include "game/dialogs/DialogContainer.h"
#include "game/dialogs/GeneralDialog.h"
#include "game/framework/ComponentSingleton.h"
#include "game/framework/IGameRegistry.h"

namespace engine {
class Canvas;
}

namespace game {

// Opens and closes the modal dialogs on the dialog canvas: at most one open dialog per class,
// made from the first template of that class in the containers. A press on one of a dialog's
// exit buttons plays its closing animation, then reports the button to the caller and
// destroys it.
class DialogManager : public app_system::ComponentSingleton<DialogManager>, public app_system::IGameRegistry {
public:
    using ButtonType = game::ButtonType;
    using ButtonDesc = game::ButtonDesc;
    using ButtonContent = game::ButtonContent;
    using OnComplete = std::function<void(ButtonType)>;

    engine::Ref<engine::Canvas> dialogCanvas;  // its object carries a UI group
    // When not empty as a dialog is shown, these buttons replace the caller's; emptied after
    // each reported press.
    std::vector<ButtonType> ForceButtonTypes;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    engine::Canvas* DialogCanvas() const { return dialogCanvas.Get(); }

    // The new dialog; none when no template of exactly that class exists or one is open.
    GeneralDialog* Show(std::type_index type, const std::string& caption, const std::string& message,
                        OnComplete onCompleteListener, std::vector<ButtonType> buttonTypes);
    GeneralDialog* Show(std::type_index type, const GeneralDialog& dialogTemplate, const std::string& caption,
                        const std::string& message, OnComplete onCompleteListener,
                        std::function<void()> enterAnimationCompleteEvent, std::vector<ButtonType> buttonTypes);
    template <class T, class... B>
        requires(std::is_same_v<B, ButtonType> && ...)
    T* Show(const std::string& caption, const std::string& message, OnComplete onCompleteListener, B... buttonTypes) {
        return static_cast<T*>(Show(typeid(T), caption, message, std::move(onCompleteListener), {buttonTypes...}));
    }
    template <class T, class... B>
        requires(std::is_same_v<B, ButtonType> && ...)
    T* Show(const T& dialogTemplate, const std::string& caption, const std::string& message,
            OnComplete onCompleteListener, B... buttonTypes) {
        return static_cast<T*>(Show(typeid(T), dialogTemplate, caption, message, std::move(onCompleteListener), {},
                                    {buttonTypes...}));
    }
    template <class T, class... B>
        requires(std::is_same_v<B, ButtonType> && ...)
    T* Show(const T& dialogTemplate, const std::string& caption, const std::string& message,
            OnComplete onCompleteListener, std::function<void()> enterAnimationCompleteEvent, B... buttonTypes) {
        return static_cast<T*>(Show(typeid(T), dialogTemplate, caption, message, std::move(onCompleteListener),
                                    std::move(enterAnimationCompleteEvent), {buttonTypes...}));
    }

    // Closes from code; with no dialog, or one that is gone already, the listener runs at once.
    // A dialog that is closing already goes on closing; the listener runs when it has closed.
    void Dismiss(GeneralDialog* dialog, std::function<void()> onCompleteListener);
    template <class T>
    void Dismiss(T* dialog, std::function<void()> onCompleteListener) {
        Dismiss(static_cast<GeneralDialog*>(dialog), std::move(onCompleteListener));
    }

    GeneralDialog* Get(std::type_index type) const;
    template <class T>
    T* Get() const {
        return static_cast<T*>(Get(typeid(T)));
    }

    // False, and nothing added, when a container of that name is in the list already.
    bool Add(std::shared_ptr<DialogContainer> dialogContainer);
    // Drops the first container of that name and unloads its asset.
    void Remove(const std::string& containerName);
    // Appends a container without the name check (the settings' resident one).
    void AddResidential(std::shared_ptr<DialogContainer> dialogContainer);
    // Enters a button description, replacing an earlier one of the same kind.
    void AddDefaultButtonDesc(const ButtonDesc& desc);
    const std::vector<std::shared_ptr<DialogContainer>>& containers() const { return dialogContainers; }

    // The canvas's own dialogs and overlays stand in ascending display order, the largest drawn
    // on top.
    void SortInDisplayOrder();
    void SetDefaultOnPlaySoundListener(std::function<void(const std::string&)> onPlaySoundListener);
    void HookDialogCanvas(engine::SceneObject& dialog, bool isChangeLayer = true);

    void SetupGameSetting(const GameSetting& gameSetting) override;
    void Shutdown() override {}

private:
    const GeneralDialog* FindTemplate(std::type_index type) const;
    void Forget(const GeneralDialog& dialog);
    // The live dialog at that address, found without reading through the pointer: a dialog
    // this manager destroyed leaves its callers holding freed memory.
    GeneralDialog* FindLive(const GeneralDialog* dialog) const;
    void OnClick(const engine::Ref<GeneralDialog>& dialog, ButtonType type, const OnComplete& onCompleteListener);
    engine::Routine Close(engine::Ref<GeneralDialog> dialog, std::function<void()> afterClose);

    std::map<std::type_index, engine::Ref<GeneralDialog>> dialogObjects;
    std::function<void(const std::string&)> defaultOnPlaySoundListener;
    std::vector<std::shared_ptr<DialogContainer>> dialogContainers;
    std::map<ButtonType, ButtonDesc> defaultButtonDescs;
    // Dialogs playing their closing animation, each with the listeners of the dismissals that
    // came while it closed; they run after the closing's own.
    struct Closing {
        engine::Ref<GeneralDialog> dialog;
        std::vector<std::function<void()>> listeners;
    };
    std::vector<Closing> closingDialogs;
};

}  // namespace game
