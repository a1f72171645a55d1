#pragma once
#include "game/dialogs/GeneralDialog.h"

namespace game {

// A dialog whose opening and closing run on the dialog itself, so they stop when it is
// deactivated or destroyed, while the caller still waits on them.
class CustomDialog : public GeneralDialog {
public:
    static void DeclareFields(engine::FieldList<engine::Component>& f) { GeneralDialog::DeclareFields(f); }

    engine::Routine EnterAnimation() override;
    engine::Routine ExitAnimation(std::function<void()> onCompleteListener) override;
};

}  // namespace game
