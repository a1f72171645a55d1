#pragma once
#include <functional>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClickBinding.h"
#include "engine/ui/PointerHandler.h"

namespace app_system {

// A press on the widget held for Duration seconds (scaled) calls OnLongPress and ends the
// press, so that letting go does not click the widget too. Every release or slide-off calls
// OnRelease.
class LongPressEvent : public engine::Component, public engine::PointerHandler {
public:
    float Duration = 1;
    std::vector<engine::ClickBinding> OnLongPress;
    std::vector<engine::ClickBinding> OnRelease;

    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        engine::Component::DeclareFields(f);
        f.Add("Duration", &LongPressEvent::Duration)
            .Add("OnLongPress", &LongPressEvent::OnLongPress)
            .Add("OnRelease", &LongPressEvent::OnRelease);
    }

    // Called after the scene data's bindings.
    void AddLongPressListener(std::function<void()> listener) { longPressListeners_.push_back(std::move(listener)); }
    void AddReleaseListener(std::function<void()> listener) { releaseListeners_.push_back(std::move(listener)); }
    bool timing() const { return timer_.running(); }

    void Awake() override;
    void OnPointerDown(engine::PointerEvent& event) override;
    void OnPointerUp(engine::PointerEvent& event) override;
    void OnPointerExit(engine::PointerEvent& event) override;

private:
    void Fire(int pointer);
    void Release();

    engine::RoutineHandle timer_;
    engine::Ref<engine::Button> selectable_;
    std::vector<std::function<void()>> longPressListeners_;
    std::vector<std::function<void()>> releaseListeners_;
};

}  // namespace app_system
