/*
 * Turns the raw events of a frame into two views: buttons and touches for the frame, and a queue
 * of press and release edges that the fixed steps read one at a time. BeginFrame settles old press
 * claims, reads the source, applies the events through Advance, then hands the resulting edges to
 * the step pointers. An event that would hide a phase goes to carried_ and is applied ahead of the
 * next frame's. FixedStep has to run after a step's readers, since it drops what they just saw.
 */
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

// Looks in fingers_, so the mouse's touch is not found here. A finger that came up in this frame
// still is, which is how ApplyFinger notices that its id is being used again.
Touch* InputState::FindFinger(int fingerId) {
    for (Touch& t : fingers_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputState::BeginFrame() {
    // The layer in front has seen the last frame's presses by now, and may forget them in this
    // frame's input phase: ask about them before it does.
    Resolve(stepMouse_);
    for (StepPointer& p : stepFingers_) Resolve(p);

    frameEvents_.clear();
    if (source_) source_->ReadFrame(frameEvents_);
    // The raw events, before any is kept back: a replay keeps them back the same way.
    if (recorder_) recorder_->RecordFrame(frameEvents_);
    Advance(frameEvents_);
    FollowForSteps();
}

void InputState::Advance(const std::vector<InputEvent>& events) {
    // The events carried over, then this frame's, in lists that keep their storage.
    std::vector<InputEvent>& todo = todo_;
    todo.clear();
    // The swap leaves carried_ empty, so the loop below can add to it while going through the
    // events it held. Those are older and stay in front.
    todo.swap(carried_);
    todo.insert(todo.end(), events.begin(), events.end());

    pressed_ = {};
    released_ = {};
    mouseAtFrameStart_ = mouse_;
    // Ended touches have had their frame. They go before the starts are noted, so that index i
    // means the same finger in fingerStarts_ and fingers_; new fingers are appended past those
    // indices.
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
    std::vector<int>& waitingFingers = waitingFingers_;
    waitingFingers.clear();
    for (const InputEvent& e : todo) {
        bool waits = false;
        if (e.isMouse()) {
            waits = mouseWaits || !ApplyMouse(e);
            // All buttons and moves share one queue: given a left down, an up and a move in one
            // frame, the up waits and the move waits behind it, so mouse_ stays where the press
            // was.
            mouseWaits |= waits;
        } else {
            waits = std::find(waitingFingers.begin(), waitingFingers.end(), e.id) != waitingFingers.end() || !ApplyFinger(e);
            if (waits) waitingFingers.push_back(e.id);
        }
        if (waits) carried_.push_back(e);
    }

    // Fingers that began in this frame lie past the end of fingerStarts_ and keep a zero delta.
    // One that ended gets a delta but keeps its phase.
    for (std::size_t i = 0; i < fingerStarts_.size(); ++i) {
        Touch& t = fingers_[i];
        t.delta = t.position - fingerStarts_[i];
        if (t.phase == TouchPhase::Stationary && t.delta != Vec2(0, 0)) t.phase = TouchPhase::Moved;
    }
    MakeTouches();
}

// True means used, or dropped as impossible. A button changes at most once a frame, so pressed_
// and released_ are never both set for it: a down and an up read together give a press now and a
// release in the next frame.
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
            // At the limit no entry is made, so the later moves and the up of that finger find no
            // touch and are dropped too.
            if (!t && FingersDown() < kMaxFingers) {
                fingers_.push_back({e.id, TouchPhase::Began, e.position, {0, 0}});
                touchScreen_ = true;
            }
            return true;
        case InputEvent::Type::FingerMove:
            // A finger is read where it came down in the frame it began: a move in that frame
            // (a quick flick's first) waits for the next, so that a drag measures from its start.
            if (t && t->phase == TouchPhase::Began) return false;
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

// A touch that ended in this frame makes room for a new one at once, so fingers_ itself can
// briefly hold more than kMaxFingers entries.
int InputState::FingersDown() const {
    return static_cast<int>(std::count_if(fingers_.begin(), fingers_.end(), [](const Touch& t) {
        return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }));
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

namespace engine {

// ---- the fixed steps' view -------------------------------------------------------------------

void InputState::StepPointer::Push(StepEdge::Kind kind, const Vec2& at) {
    // A whole press that no step has seen yet gives way to a newer one.
    if (kind == StepEdge::Kind::Down && edgeCount >= 2 && edges[static_cast<std::size_t>(edgeCount - 2)].kind == StepEdge::Kind::Down)
        edgeCount -= 2;
    // Downs and ends alternate, so three places are enough: with Up, Down, Up waiting, a new Down
    // removes the last pair and leaves Up, Down. The leading Up stays because it ends the press
    // the steps have already seen.
    edges[static_cast<std::size_t>(edgeCount++)] = {kind, at, StepEdge::Claim::Unknown};
}

void InputState::SetStepPressFilter(PressFilter takenInFront) {
    pressFilter_ = std::move(takenInFront);
    stepViewDirty_ = true;
}

void InputState::FollowForSteps() {
    using Kind = StepEdge::Kind;
    stepMouse_.now = mouse_;
    if (pressed_[0]) stepMouse_.Push(Kind::Down, mouse_);
    if (released_[0]) stepMouse_.Push(Kind::Up, mouse_);
    stepMouse_.downNow = held_[0];

    for (StepPointer& p : stepFingers_) p.downNow = false;
    for (const Touch& t : fingers_) {
        auto it = std::find_if(stepFingers_.begin(), stepFingers_.end(),
                               [&t](const StepPointer& p) { return p.id == t.fingerId; });
        if (it == stepFingers_.end()) {
            if (t.phase != TouchPhase::Began) continue;  // a finger the steps never saw go down
            stepFingers_.emplace_back(t.fingerId);
            it = std::prev(stepFingers_.end());
        }
        StepPointer& p = *it;
        p.now = t.position;
        switch (t.phase) {
            case TouchPhase::Began: p.Push(Kind::Down, t.position); p.downNow = true; break;
            case TouchPhase::Ended: p.Push(Kind::Up, t.position); break;
            case TouchPhase::Canceled: p.Push(Kind::Cancel, t.position); break;
            default: p.downNow = true; break;
        }
    }
    std::erase_if(stepFingers_, [](const StepPointer& p) { return p.Idle(); });
    stepViewDirty_ = true;
}

// Settles each waiting press once, as later calls skip a known claim. Without a filter the press
// is Free.
void InputState::Resolve(StepPointer& p) {
    for (int i = 0; i < p.edgeCount; ++i) {
        StepEdge& e = p.edges[static_cast<std::size_t>(i)];
        if (e.kind != StepEdge::Kind::Down || e.claim != StepEdge::Claim::Unknown) continue;
        e.claim = pressFilter_ && pressFilter_(p.id) ? StepEdge::Claim::Taken : StepEdge::Claim::Free;
    }
}

// Peeks at what the next step reads without using it up: the oldest waiting edge, or the resting
// state when none waits. `out` is written even when the result is false.
bool InputState::StepView(StepPointer& p, Touch& out) {
    out = {p.id, TouchPhase::Stationary, p.now, p.now - p.seenAt};
    if (p.edgeCount == 0) {
        if (!p.seenDown || p.seenTaken) return false;
        if (out.delta != Vec2(0, 0)) out.phase = TouchPhase::Moved;
        return true;
    }
    Resolve(p);
    const StepEdge& e = p.edges[0];
    out.position = e.at;
    switch (e.kind) {
        case StepEdge::Kind::Down:
            out.phase = TouchPhase::Began;
            out.delta = {0, 0};
            return e.claim != StepEdge::Claim::Taken;
        case StepEdge::Kind::Up: out.phase = TouchPhase::Ended; break;
        case StepEdge::Kind::Cancel: out.phase = TouchPhase::Canceled; break;
    }
    out.delta = e.at - p.seenAt;
    return !p.seenTaken;
}

// Moves the pointer on by one step. With a down at x 10 and the pointer now at x 14, the step
// reads Began at 10; seenAt becomes 10, so the next step reads Moved with a delta of 4. Resolve
// has to come first, since an Unknown claim would count as not taken.
void InputState::Consume(StepPointer& p) {
    if (p.edgeCount == 0) {
        if (p.seenDown) p.seenAt = p.now;
        return;
    }
    const StepEdge e = p.edges[0];
    std::move(p.edges.begin() + 1, p.edges.begin() + p.edgeCount, p.edges.begin());
    --p.edgeCount;
    // An up or cancel clears both flags, so a taken press hides the pointer only until its end has
    // passed.
    p.seenDown = e.kind == StepEdge::Kind::Down;
    p.seenTaken = p.seenDown && e.claim == StepEdge::Claim::Taken;
    p.seenAt = e.at;
}

void InputState::FixedStep(float) {
    Resolve(stepMouse_);  // a step that read nothing still passes its presses by
    Consume(stepMouse_);
    for (StepPointer& p : stepFingers_) {
        Resolve(p);
        Consume(p);
    }
    std::erase_if(stepFingers_, [](const StepPointer& p) { return p.Idle(); });
    stepViewDirty_ = true;
}

void InputState::MakeStepTouches() {
    if (!stepViewDirty_) return;
    stepViewDirty_ = false;
    // Made whatever mouseIsFinger_ says, because StepMouse answers from it either way.
    hasStepMouseTouch_ = StepView(stepMouse_, stepMouseTouch_);
    stepTouches_.clear();
    if (mouseIsFinger_ && hasStepMouseTouch_) stepTouches_.push_back(stepMouseTouch_);
    Touch t;
    for (StepPointer& p : stepFingers_)
        if (StepView(p, t)) stepTouches_.push_back(t);
}

const Touch* InputState::StepMouse() {
    MakeStepTouches();
    return hasStepMouseTouch_ ? &stepMouseTouch_ : nullptr;
}

const std::vector<Touch>& InputState::StepTouches() {
    MakeStepTouches();
    return stepTouches_;
}

const Touch* InputState::FindStepTouch(int fingerId) {
    for (const Touch& t : StepTouches())
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

}  // namespace engine
