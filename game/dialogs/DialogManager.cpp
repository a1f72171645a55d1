/*
 * Makes dialogs from templates, wires their buttons and sees them through their closing. Show
 * copies a template onto the canvas, records it in dialogObjects under its class and starts the
 * opening; a press returns through OnClick, which either just reports it or runs Close, and
 * Dismiss reaches Close from code. A dialog leaves dialogObjects as its closing starts, so another
 * of its class may open meanwhile, and stands in closingDialogs until the animation ends.
 * Callbacks hold Ref handles and look again before use, because the dialog or the manager may be
 * gone by then.
 */
#include "game/dialogs/DialogManager.h"

#include <algorithm>
#include <typeinfo>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGroup.h"
#include "game/overlays/OverlayObject.h"
#include "game/shell/GameSetting.h"

namespace game {

void DialogManager::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("dialogCanvas", &DialogManager::dialogCanvas);
}

const GeneralDialog* DialogManager::FindTemplate(std::type_index type) const {
    for (const auto& container : dialogContainers) {
        if (!container) continue;
        for (const auto& t : container->Templates) {
            const GeneralDialog* d = t.Get();
            // typeid of the dereferenced pointer gives the object's own class, so a search for
            // GeneralDialog passes over a CustomDialog template. Containers added earlier win.
            if (d && std::type_index(typeid(*d)) == type) return d;
        }
    }
    return nullptr;
}

GeneralDialog* DialogManager::Show(std::type_index type, const std::string& caption, const std::string& message,
                                   OnComplete onCompleteListener, std::vector<ButtonType> buttonTypes) {
    const GeneralDialog* t = FindTemplate(type);
    if (!t) return nullptr;
    return Show(type, *t, caption, message, std::move(onCompleteListener), {}, std::move(buttonTypes));
}

GeneralDialog* DialogManager::Show(std::type_index type, const GeneralDialog& dialogTemplate, const std::string& caption,
                                   const std::string& message, OnComplete onCompleteListener,
                                   std::function<void()> enterAnimationCompleteEvent,
                                   std::vector<ButtonType> buttonTypes) {
    // A dialog that is closing has been forgotten already and does not block a new one. An entry
    // whose dialog was destroyed reads as null and is overwritten below.
    if (Get(type)) return nullptr;
    engine::Canvas* canvas = dialogCanvas.Get();
    // Checked before the copy is made, so that a refusal leaves nothing behind in the world.
    if (!canvas) return nullptr;
    if (auto* group = canvas->sceneObject().GetComponent<engine::UIGroup>()) group->alpha = 1;

    engine::SceneObject& copy = world().Instantiate(dialogTemplate.sceneObject(), &canvas->sceneObject());
    GeneralDialog* dialog = copy.GetComponent<GeneralDialog>();
    SortInDisplayOrder();
    dialog->SetCaption(caption).SetMessage(message);

    // Replaced before anything reads the list, so the visible buttons, exit buttons, labels and
    // sounds all follow the forced kinds.
    if (!ForceButtonTypes.empty()) buttonTypes = ForceButtonTypes;
    // The same list serves both setters: each button left enabled also closes the dialog, unless
    // the caller sets other exit types on the returned dialog.
    dialog->SetEnabledButton(buttonTypes).SetExitButtonTypes(buttonTypes);
    const engine::Ref<GeneralDialog> ref(dialog);
    // The dialogs may outlive the manager (they sit on the canvas): they hold it by handle.
    const engine::Ref<DialogManager> self(this);
    dialog->SetOnClickListener([self, ref, onCompleteListener](ButtonType pressed) {
        if (DialogManager* m = self.Get()) m->OnClick(ref, pressed, onCompleteListener);
    });
    // A YES button whose description has the label "OK" shows "OK"; with an empty label or no
    // description it shows "Yes". The sound is looked up separately, so a description may give
    // just one of the two.
    for (const ButtonType b : buttonTypes) {
        const auto it = defaultButtonDescs.find(b);
        const bool hasLabel = it != defaultButtonDescs.end() && !it->second.LocalTexLabel.empty();
        dialog->SetButtonText(b, hasLabel ? it->second.LocalTexLabel : ButtonTypeLabel(b));
        if (it != defaultButtonDescs.end() && !it->second.SoundName.empty()) dialog->SetButtonSound(b, it->second.SoundName);
    }
    if (defaultOnPlaySoundListener) dialog->SetOnPlaySoundListener(defaultOnPlaySoundListener);
    // The entry and the event are set before the opening starts, because the opening routine calls
    // the event and code run from it may ask Get for this dialog.
    dialogObjects[type] = ref;
    dialog->enterAnimationCompleteEvent = std::move(enterAnimationCompleteEvent);
    StartRoutine(dialog->EnterAnimation());
    return dialog;
}

// A press on a button that is not an exit is reported at once and the dialog stays open. An exit
// press is reported only after the closing animation.
void DialogManager::OnClick(const engine::Ref<GeneralDialog>& dialog, ButtonType type, const OnComplete& onCompleteListener) {
    GeneralDialog* d = dialog.Get();
    if (!d) return;
    const auto& exits = d->ExitButtonTypes();
    if (std::find(exits.begin(), exits.end(), type) == exits.end()) {
        if (onCompleteListener) onCompleteListener(type);
        // Emptied after the listener has run, so a dialog opened from inside the listener still
        // takes the forced buttons. The exit path below keeps the same order.
        ForceButtonTypes.clear();
        return;
    }
    Forget(*d);
    const engine::Ref<DialogManager> self(this);
    // The callback captures a handle and not this, since the listener it calls first may destroy
    // the manager.
    StartRoutine(Close(dialog, [self, type, onCompleteListener] {
        if (onCompleteListener) onCompleteListener(type);
        if (DialogManager* m = self.Get()) m->ForceButtonTypes.clear();
    }));
}

// Both parameters are taken by value: the coroutine goes on after its caller has returned, when a
// reference could point at nothing.
engine::Routine DialogManager::Close(engine::Ref<GeneralDialog> dialog, std::function<void()> afterClose) {
    GeneralDialog* d = dialog.Get();
    if (!d) co_return;
    // GeneralDialog's closing routine skips its listener when the dialog was destroyed half-way,
    // so finish never removes that entry; it is swept out here.
    std::erase_if(closingDialogs, [](const Closing& c) { return !c.dialog; });
    closingDialogs.push_back({dialog, {}});
    // The dialog is destroyed only once its closing has finished, after the callers heard of it.
    const engine::Ref<DialogManager> self(this);
    std::function<void()> finish = [self, dialog, afterClose] {
        // The waiting listeners are moved out and the entry erased before any callback runs. A
        // callback may close another dialog, which changes closingDialogs, or destroy the manager
        // that owns it.
        std::vector<std::function<void()>> later;
        if (DialogManager* m = self.Get()) {
            const auto it = std::find_if(m->closingDialogs.begin(), m->closingDialogs.end(),
                                         [&](const Closing& c) { return c.dialog == dialog; });
            if (it != m->closingDialogs.end()) {
                later = std::move(it->listeners);
                m->closingDialogs.erase(it);
            }
        }
        if (afterClose) afterClose();
        for (const auto& listener : later)
            if (listener) listener();
        // Looked up again because one of the listeners may have destroyed the dialog already.
        if (GeneralDialog* alive = dialog.Get()) alive->Dismiss();
    };
    // Built before the wait: a temporary inside the awaited expression would outlive its frame.
    engine::Routine closing = d->ExitAnimation(std::move(finish));
    co_await std::move(closing);
}

GeneralDialog* DialogManager::FindLive(const GeneralDialog* dialog) const {
    for (GeneralDialog* d : world().FindObjectsOfType<GeneralDialog>(true))
        if (d == dialog) return d;
    return nullptr;
}

void DialogManager::Dismiss(GeneralDialog* dialog, std::function<void()> onCompleteListener) {
    // Only the address is compared: the caller's pointer may outlive the dialog.
    GeneralDialog* live = dialog ? FindLive(dialog) : nullptr;
    if (!live) {
        if (onCompleteListener) onCompleteListener();
        return;
    }
    // Joining the closing under way keeps it to one animation and one finish per dialog; a second
    // Close would start both again. An empty listener may be stored, as finish tests each before
    // calling it.
    for (Closing& c : closingDialogs) {
        if (c.dialog.Get() == live) {
            c.listeners.push_back(std::move(onCompleteListener));
            return;
        }
    }
    Forget(*live);
    StartRoutine(Close(engine::Ref<GeneralDialog>(live), std::move(onCompleteListener)));
}

// Matches the instance, not the class, so dismissing a dialog that was not opened through Show
// leaves another of its class on record. Finding no entry is fine.
void DialogManager::Forget(const GeneralDialog& dialog) {
    for (auto it = dialogObjects.begin(); it != dialogObjects.end(); ++it) {
        if (it->second.Get() == &dialog) {
            dialogObjects.erase(it);
            return;
        }
    }
}

GeneralDialog* DialogManager::Get(std::type_index type) const {
    const auto it = dialogObjects.find(type);
    return it == dialogObjects.end() ? nullptr : it->second.Get();
}

bool DialogManager::Add(std::shared_ptr<DialogContainer> dialogContainer) {
    if (!dialogContainer) return false;
    for (const auto& c : dialogContainers)
        if (c && c->ContainerName == dialogContainer->ContainerName) return false;
    dialogContainers.push_back(std::move(dialogContainer));
    return true;
}

void DialogManager::Remove(const std::string& containerName) {
    const auto it = std::find_if(dialogContainers.begin(), dialogContainers.end(),
                                 [&](const auto& c) { return c && c->ContainerName == containerName; });
    if (it == dialogContainers.end()) return;
    // Copied first, since erasing the entry may free the container that holds the path. The list's
    // own reference is dropped before the asset is unloaded.
    const std::string assetPath = (*it)->assetPath;
    dialogContainers.erase(it);
    if (!assetPath.empty()) world().resources().Unload(assetPath);
}

// Copies with the same name can pile up here, and Remove takes out only the first of them.
void DialogManager::AddResidential(std::shared_ptr<DialogContainer> dialogContainer) {
    if (dialogContainer) dialogContainers.push_back(std::move(dialogContainer));
}

void DialogManager::AddDefaultButtonDesc(const ButtonDesc& desc) { defaultButtonDescs[desc.buttonType] = desc; }

// Orders 1, 3, 2 are sorted to 3, 2, 1; moving each to the front in turn gives 3, then 2 3, then 1
// 2 3. The canvas's other children end up after the sorted ones.
void DialogManager::SortInDisplayOrder() {
    engine::Canvas* canvas = dialogCanvas.Get();
    if (!canvas) return;
    // Overlays may share the dialog canvas; they take their place by the same numbers.
    struct Entry {
        engine::Transform* transform;
        int order;
    };
    std::vector<Entry> entries;
    for (GeneralDialog* d : canvas->sceneObject().GetComponentsInChildren<GeneralDialog>())
        entries.push_back({&d->transform(), d->DisplayOrder()});
    for (OverlayObject* o : canvas->sceneObject().GetComponentsInChildren<OverlayObject>())
        entries.push_back({&o->transform(), o->DisplayOrder});
    // Largest first, each moved to the front: the smallest ends up first, drawn below the rest.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order > b.order; });
    // Only direct children of the canvas are moved; one nested deeper would be reordered among its
    // own parent's children instead.
    for (const Entry& e : entries)
        if (e.transform->parent() == &canvas->transform()) e.transform->SetAsFirstSibling();
}

void DialogManager::SetDefaultOnPlaySoundListener(std::function<void(const std::string&)> listener) {
    // Show hands the listener to each new dialog, so dialogs already open keep the one they were
    // given.
    defaultOnPlaySoundListener = std::move(listener);
}

namespace {
void SetLayerRecursively(engine::SceneObject& o, int layer) {
    o.SetLayer(layer);
    for (std::size_t i = 0; i < o.childCount(); ++i) SetLayerRecursively(o.child(i), layer);
}
}  // namespace

// Without a canvas the dialog keeps both its layer and its parent. Otherwise the canvas's layer
// goes to the whole subtree, not just the root.
void DialogManager::HookDialogCanvas(engine::SceneObject& dialog, bool isChangeLayer) {
    engine::Canvas* canvas = dialogCanvas.Get();
    if (!canvas) return;
    if (isChangeLayer) SetLayerRecursively(dialog, canvas->sceneObject().layer());
    dialog.transform().SetParent(&canvas->transform(), false);
}

void DialogManager::SetupGameSetting(const GameSetting& gameSetting) {
    // Every hand-over appends the resident container again: the list grows with scene starts,
    // and the first copy is the one searched.
    AddResidential(gameSetting.ResidentialDialogAsset);
    // Descriptions are keyed by button kind, so repeated hand-overs do not add up, and the last
    // one listed for a kind wins.
    for (const ButtonDesc& desc : gameSetting.DefaultButtonDescList) AddDefaultButtonDesc(desc);
}

}  // namespace game

SPLAT_COMPONENT(game::DialogManager)
