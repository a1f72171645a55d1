#include "engine/input/InputState.h"

#include <algorithm>

namespace engine {

InputState& InputState::Of(World& world) {
    if (auto* s = world.GetSystem<InputState>()) return *s;
    return world.AddSystem<InputState>();
}

const Touch* InputState::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Touch* InputState::FindFinger(int fingerId) {
    for (Touch& t : fingers_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputState::BeginFrame() {
    frameEvents_.clear();
    if (source_) source_->ReadFrame(frameEvents_);
    // The raw events, before any is kept back: a replay keeps them back the same way.
    if (recorder_) recorder_->RecordFrame(frameEvents_);
    Advance(frameEvents_);
}

void InputState::Advance(const std::vector<InputEvent>& events) {
    std::vector<InputEvent> todo = std::move(carried_);
    carried_.clear();
    todo.insert(todo.end(), events.begin(), events.end());

    pressed_ = {};
    released_ = {};
    mouseAtFrameStart_ = mouse_;
    std::erase_if(fingers_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    fingerStarts_.clear();
    for (Touch& t : fingers_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {0, 0};
        fingerStarts_.push_back(t.position);
    }

    // Once one event of the mouse (or of a finger) waits, the later ones wait behind it, so
    // their order holds.
    bool mouseWaits = false;
    std::vector<int> waitingFingers;
    for (const InputEvent& e : todo) {
        bool waits = false;
        if (e.isMouse()) {
            waits = mouseWaits || !ApplyMouse(e);
            mouseWaits |= waits;
        } else {
            waits = std::ranges::find(waitingFingers, e.id) != waitingFingers.end() || !ApplyFinger(e);
            if (waits) waitingFingers.push_back(e.id);
        }
        if (waits) carried_.push_back(e);
    }

    for (std::size_t i = 0; i < fingerStarts_.size(); ++i) {
        Touch& t = fingers_[i];
        t.delta = t.position - fingerStarts_[i];
        if (t.phase == TouchPhase::Stationary && t.delta != Vec2(0, 0)) t.phase = TouchPhase::Moved;
    }
    MakeTouches();
}

bool InputState::ApplyMouse(const InputEvent& e) {
    if (e.type == InputEvent::Type::MouseMove) {
        mouse_ = e.position;
        return true;
    }
    if (e.id < 0 || e.id >= kMouseButtons) return true;  // a button the game does not read
    const auto b = static_cast<std::size_t>(e.id);
    if (e.type == InputEvent::Type::MouseDown) {
        if (held_[b]) return true;
        if (released_[b]) return false;
        held_[b] = pressed_[b] = true;
    } else {
        if (!held_[b]) return true;
        if (pressed_[b]) return false;
        held_[b] = false;
        released_[b] = true;
    }
    mouse_ = e.position;
    return true;
}

bool InputState::ApplyFinger(const InputEvent& e) {
    Touch* t = FindFinger(e.id);
    const bool over = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
    switch (e.type) {
        case InputEvent::Type::FingerDown:
            if (over) return false;  // the same finger again: a new touch next frame
            if (!t) fingers_.push_back({e.id, TouchPhase::Began, e.position, {0, 0}});
            return true;
        case InputEvent::Type::FingerMove:
            if (t && !over) t->position = e.position;
            return true;
        default:  // up or cancel
            if (!t || over) return true;
            if (t->phase == TouchPhase::Began) return false;
            t->phase = e.type == InputEvent::Type::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            t->position = e.position;
            return true;
    }
}

void InputState::MakeTouches() {
    touches_.clear();
    if (mouseIsFinger_ && (held_[0] || released_[0])) {
        Touch m{kMouseFinger, TouchPhase::Stationary, mouse_, mouse_ - mouseAtFrameStart_};
        if (pressed_[0]) {
            m.phase = TouchPhase::Began;
            m.delta = {0, 0};
        } else if (released_[0]) {
            m.phase = TouchPhase::Ended;
        } else if (m.delta != Vec2(0, 0)) {
            m.phase = TouchPhase::Moved;
        }
        touches_.push_back(m);
    }
    touches_.insert(touches_.end(), fingers_.begin(), fingers_.end());
}

}  // namespace engine
