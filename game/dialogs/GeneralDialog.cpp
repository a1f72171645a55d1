#include "game/dialogs/GeneralDialog.h"

#include <algorithm>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UIGroup.h"
#include "game/overlays/GraphicCast.h"
#include "game/overlays/UnsafeAreaAnchor.h"

namespace game {

void GeneralDialog::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("captionText", &GeneralDialog::captionText)
        .Add("captionTextMesh", &GeneralDialog::captionTextMesh)
        .Add("messageText", &GeneralDialog::messageText)
        .Add("messageTextMesh", &GeneralDialog::messageTextMesh)
        .Add("buttonContents", &GeneralDialog::buttonContents)
        .Add("dialogAnimator", &GeneralDialog::dialogAnimator)
        .Add("displayOrder", &GeneralDialog::displayOrder);
}

std::int32_t GeneralDialog::ANIM_HASH_OPEN() {
    static const std::int32_t hash = engine::Animator::StringToHash("Open");
    return hash;
}

std::int32_t GeneralDialog::ANIM_HASH_CLOSE() {
    static const std::int32_t hash = engine::Animator::StringToHash("Close");
    return hash;
}

void GeneralDialog::Awake() {
    // A modal dialog swallows every touch over its rectangle, so nothing behind it is pressed.
    sceneObject().AddComponent<GraphicCast>();
    // Every dialog keeps itself clear of the screen's unsafe margins, whatever its template says.
    if (!sceneObject().GetComponent<UnsafeAreaAnchor>()) sceneObject().AddComponent<UnsafeAreaAnchor>().IsSelfOnly = true;
}

namespace {
void SetBoth(const engine::Ref<engine::Text>& plain, const engine::Ref<engine::Text>& rich, const std::string& text) {
    if (engine::Text* t = plain.Get()) t->SetText(text);
    if (engine::Text* t = rich.Get(); t && rich != plain) t->SetText(text);
}
}  // namespace

GeneralDialog& GeneralDialog::SetCaption(const std::string& caption) {
    SetBoth(captionText, captionTextMesh, caption);
    return *this;
}

GeneralDialog& GeneralDialog::SetMessage(const std::string& message) {
    SetBoth(messageText, messageTextMesh, message);
    return *this;
}

GeneralDialog& GeneralDialog::SetExitButtonTypes(std::vector<ButtonType> types) {
    exitButtonTypes = std::move(types);
    return *this;
}

GeneralDialog& GeneralDialog::SetEnabledButton(const std::vector<ButtonType>& buttonTypes) {
    for (const ButtonContent& c : buttonContents) {
        engine::Button* b = c.button.Get();
        if (b && std::find(buttonTypes.begin(), buttonTypes.end(), c.type) == buttonTypes.end())
            b->sceneObject().SetActive(false);
    }
    return *this;
}

GeneralDialog& GeneralDialog::SetOnClickListener(std::function<void(ButtonType)> onClickListener) {
    for (const ButtonContent& c : buttonContents) {
        engine::Button* b = c.button.Get();
        if (!b) continue;
        b->RemoveAllListeners();
        const engine::Ref<GeneralDialog> self(this);
        b->AddClickListener([self, type = c.type, onClickListener] {
            if (onClickListener) onClickListener(type);
            // The click may have closed and destroyed the dialog; its sound is still due.
            GeneralDialog* d = self.Get();
            if (!d) return;
            const auto it = d->buttnonSounds.find(type);
            if (it != d->buttnonSounds.end() && d->onPlaySoundListener) d->onPlaySoundListener(it->second);
        });
    }
    return *this;
}

GeneralDialog& GeneralDialog::SetButtonText(ButtonType buttonType, const std::string& text) {
    for (const ButtonContent& c : buttonContents) {
        if (c.type != buttonType) continue;
        if (engine::Button* b = c.button.Get()) {
            if (engine::Text* t = b->sceneObject().GetComponentInChildren<engine::Text>()) t->SetText(text);
        }
        break;
    }
    return *this;
}

GeneralDialog& GeneralDialog::SetButtonSound(ButtonType buttonType, std::string soundName) {
    buttnonSounds[buttonType] = std::move(soundName);
    return *this;
}

ButtonContent GeneralDialog::GetButtonContent(ButtonType buttonType) const {
    for (const ButtonContent& c : buttonContents)
        if (c.type == buttonType) return c;
    return {};
}

void GeneralDialog::SetOnPlaySoundListener(std::function<void(const std::string&)> listener) {
    onPlaySoundListener = std::move(listener);
}

void GeneralDialog::Dismiss() { world().Destroy(sceneObject()); }

// Keeps the nearest group on the dialog or above it from taking touches while an animation
// plays, and lets it take them again when told or, at the latest, when the routine that holds
// it ends: a dialog destroyed or put away half-way must not leave its canvas dead to touches.
// (A member class, not a file-local one: it lives in the routines' frames.)
class GeneralDialog::TouchPause {
public:
    explicit TouchPause(const engine::SceneObject& dialog) : group_(dialog.GetComponentInParent<engine::UIGroup>()) {
        if (engine::UIGroup* g = group_.Get()) g->interactable = false;
    }
    ~TouchPause() { Resume(); }
    TouchPause(const TouchPause&) = delete;
    TouchPause& operator=(const TouchPause&) = delete;

    void Resume() {
        if (engine::UIGroup* g = group_.Get()) g->interactable = true;
        group_.Reset();
    }

private:
    engine::Ref<engine::UIGroup> group_;
};

engine::Routine GeneralDialog::PlayAndWait(std::int32_t stateHash) {
    engine::Animator* animator = dialogAnimator.Get();
    const bool playing = animator && animator->HasState(0, stateHash);
    if (playing) animator->Play(stateHash, 0, 0);
    // Taken before the waits: the animator may be gone after them.
    const engine::Ref<engine::Animator> ref(animator);
    // The new state shows only after the next animation update.
    co_await engine::WaitFrame{};
    co_await engine::WaitFrame{};
    // Without an animator or without the state, the dialog opens or closes after those frames.
    if (!playing || !ref) co_return;
    const std::int32_t current = ref->GetCurrentStateInfo(0).fullPathHash;
    // Named, not a temporary of the awaited expression: the compiler would free its copy twice.
    engine::WaitWhile stillPlaying{[ref, current] {
        const engine::Animator* a = ref.Get();
        if (!a) return false;
        const engine::AnimatorStateInfo info = a->GetCurrentStateInfo(0);
        return info.fullPathHash == current && info.normalizedTime < 1;
    }};
    co_await std::move(stillPlaying);
}

engine::Routine GeneralDialog::OpenRoutine() {
    // The manager runs this routine, so it can outlive the dialog: after each wait, look first.
    const engine::Ref<GeneralDialog> self(this);
    isOpened = false;
    TouchPause touches(sceneObject());
    engine::Routine opening = PlayAndWait(ANIM_HASH_OPEN());
    co_await std::move(opening);
    if (!self) co_return;
    if (enterAnimationCompleteEvent) enterAnimationCompleteEvent();
    touches.Resume();
    isOpened = true;
}

engine::Routine GeneralDialog::CloseRoutine(std::function<void()> onCompleteListener) {
    const engine::Ref<GeneralDialog> self(this);  // as in OpenRoutine
    TouchPause touches(sceneObject());
    engine::Routine closing = PlayAndWait(ANIM_HASH_CLOSE());
    co_await std::move(closing);
    if (!self) co_return;
    touches.Resume();
    isOpened = false;
    if (onCompleteListener) onCompleteListener();
}

engine::Routine GeneralDialog::EnterAnimation() { return OpenRoutine(); }

engine::Routine GeneralDialog::ExitAnimation(std::function<void()> onCompleteListener) {
    return CloseRoutine(std::move(onCompleteListener));
}

}  // namespace game

SPLAT_COMPONENT(game::GeneralDialog)
