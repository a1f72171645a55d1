/*
 * Runs the inherited opening and closing routines on the dialog itself and holds the caller until
 * they end.
 */
#include "game/dialogs/CustomDialog.h"

#include "engine/scene/TypeRegistry.h"

namespace game {

engine::Routine CustomDialog::EnterAnimation() {
    const engine::RoutineHandle inner = StartRoutine(OpenRoutine());
    engine::WaitWhile innerRuns{[inner] { return inner.running(); }};
    co_await std::move(innerRuns);
}

engine::Routine CustomDialog::ExitAnimation(std::function<void()> onCompleteListener) {
    // The listener goes into CloseRoutine, which calls it after the animation; the wait here only
    // follows the handle.
    const engine::RoutineHandle inner = StartRoutine(CloseRoutine(std::move(onCompleteListener)));
    engine::WaitWhile innerRuns{[inner] { return inner.running(); }};
    co_await std::move(innerRuns);
}

}  // namespace game

SPLAT_COMPONENT(game::CustomDialog)
