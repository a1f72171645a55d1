#pragma once
#include <functional>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/ClickBinding.h"
#include "engine/ui/PointerHandler.h"

// Tells a short press from a long one: a release before LongPressDuration (scaled seconds)
// calls PressEvent; a press held that long calls BeginLongPressEvent at once and
// EndLongPressEvent at its release. Sliding off the widget drops the press without an event.
class LongPressButton : public engine::Component, public engine::PointerHandler {
public:
    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        engine::Component::DeclareFields(f);
        f.Add("LongPressDuration", &LongPressButton::LongPressDuration)
            .Add("PressEvent", &LongPressButton::PressEvent)
            .Add("BeginLongPressEvent", &LongPressButton::BeginLongPressEvent)
            .Add("EndLongPressEvent", &LongPressButton::EndLongPressEvent);
    }

    // Code's listeners, called after the scene data's bindings of the same event.
    void AddPressListener(std::function<void()> l) { pressListeners_.push_back(std::move(l)); }
    void AddBeginLongPressListener(std::function<void()> l) { beginListeners_.push_back(std::move(l)); }
    void AddEndLongPressListener(std::function<void()> l) { endListeners_.push_back(std::move(l)); }

    bool isLongTap() const { return IsLongTap; }
    bool monitoring() const { return MonitorTimeRoutine.running(); }

    void OnPointerDown(engine::PointerEvent& event) override;
    void OnPointerUp(engine::PointerEvent& event) override;
    void OnPointerExit(engine::PointerEvent& event) override;

private:
    engine::Routine MonitorTime();
    void Drop();

    float LongPressDuration = 1;
    bool IsLongTap = false;
    std::vector<engine::ClickBinding> PressEvent;
    std::vector<engine::ClickBinding> BeginLongPressEvent;
    std::vector<engine::ClickBinding> EndLongPressEvent;
    engine::RoutineHandle MonitorTimeRoutine;
    std::vector<std::function<void()>> pressListeners_;
    std::vector<std::function<void()>> beginListeners_;
    std::vector<std::function<void()>> endListeners_;
};
