#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/dialogs/ButtonContent.h"

namespace engine {
class UIGroup;
}

namespace game {

// One modal dialog: caption, message, typed buttons and an animator with an "Open" and a
// "Close" state. The dialog manager fills it in and hears which button was pressed; a press
// reports to the click listener first and then asks for the button's sound.
class GeneralDialog : public engine::Component {
public:
    engine::Ref<engine::Text> captionText;
    engine::Ref<engine::Text> captionTextMesh;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Text> messageTextMesh;
    std::vector<ButtonContent> buttonContents;
    engine::Ref<engine::Animator> dialogAnimator;
    std::function<void()> enterAnimationCompleteEvent;
    int displayOrder = 0;  // larger is drawn above smaller

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    static std::int32_t ANIM_HASH_OPEN();
    static std::int32_t ANIM_HASH_CLOSE();

    GeneralDialog& SetCaption(const std::string& caption);
    GeneralDialog& SetMessage(const std::string& message);
    GeneralDialog& SetExitButtonTypes(std::vector<ButtonType> exitButtonTypes);
    // Hides every button whose kind is not listed; it never shows a hidden one.
    GeneralDialog& SetEnabledButton(const std::vector<ButtonType>& buttonTypes);
    // Replaces each button's click listeners with one that reports its kind.
    GeneralDialog& SetOnClickListener(std::function<void(ButtonType)> onClickListener);
    // The first button of that kind only; the first active text on it or below it.
    GeneralDialog& SetButtonText(ButtonType buttonType, const std::string& text);
    GeneralDialog& SetButtonSound(ButtonType buttonType, std::string soundName);

    ButtonContent GetButtonContent(ButtonType buttonType) const;
    void SetOnPlaySoundListener(std::function<void(const std::string&)> onPlaySoundListener);
    void Dismiss();
    void SetDisplayOrder(int order) { displayOrder = order; }
    int DisplayOrder() const { return displayOrder; }
    const std::vector<ButtonType>& ExitButtonTypes() const { return exitButtonTypes; }
    bool IsOpened() const { return isOpened; }
    void SetIsOpened(bool opened) { isOpened = opened; }

    // Routines for the caller to run frame by frame; touches are off while they play.
    virtual engine::Routine EnterAnimation();
    virtual engine::Routine ExitAnimation(std::function<void()> onCompleteListener);

    virtual void UpdateTex() {}
    virtual void ReleaseTex() {}

    void Awake() override;

protected:
    engine::Routine OpenRoutine();
    engine::Routine CloseRoutine(std::function<void()> onCompleteListener);

private:
    class TouchPause;  // touches off while an animation plays
    engine::Routine PlayAndWait(std::int32_t stateHash);

    std::vector<ButtonType> exitButtonTypes;
    std::map<ButtonType, std::string> buttnonSounds;
    std::function<void(const std::string&)> onPlaySoundListener;
    bool isOpened = false;
};

}  // namespace game
