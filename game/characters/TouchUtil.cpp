/*
 * Turns the engine's touch or mouse input into one phase, position and delta to steer by. The
 * public readers end in Read, which has Prepare install the press filter, then takes either the
 * fixed step's view or the frame's and maps it to a Reading. Touches bring their own delta. For
 * the mouse it is worked out from prebPosition, a static shared by all worlds and callers, so one
 * mouse delta read changes what the next one returns.
 */
#include "game/characters/TouchUtil.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/input/InputState.h"
#include "engine/ui/UISystem.h"

namespace TouchUtility {

using engine::InputState;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

engine::Vec3 TouchUtil::prebPosition{0};

bool TouchUtil::IsAndroid() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

// The value is tested as well as the definition, because Apple's header defines TARGET_OS_IOS as 0
// on a desktop Mac.
bool TouchUtil::IsIOS() {
#if defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
    return true;
#else
    return false;
#endif
}

bool TouchUtil::IsEditor() { return !IsAndroid() && !IsIOS(); }

TouchUtil::Source TouchUtil::SourceOf(engine::World& world) {
    if (!IsEditor()) return Source::Touch;
    // Asked anew on each call, so the answer can turn from Mouse to Touch while the game runs.
    return InputState::Of(world).touchScreen() ? Source::Touch : Source::Mouse;
}

namespace {

struct Reading {
    GodPhase phase = GodPhase::None;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
};

GodPhase PhaseOf(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return GodPhase::Began;
        case TouchPhase::Moved: return GodPhase::Moved;
        case TouchPhase::Stationary: return GodPhase::Stationary;
        case TouchPhase::Ended: return GodPhase::Ended;
        case TouchPhase::Canceled: return GodPhase::Canceled;
    }
    // Reached only by a value outside the enumerators.
    return GodPhase::None;
}

bool TakenByUI(const engine::World& world, int pointer) {
    const auto* ui = world.GetSystem<engine::UISystem>();
    return ui && ui->PressTakenByUI(pointer);
}

Reading OfTouch(const Touch* t) {
    if (!t) return {};
    return {PhaseOf(t->phase), t->position, t->delta};
}

// The mouse knows only down, held and up: a held button reads as Moved, still or not.
Reading OfMouse(const Touch* t) {
    Reading r = OfTouch(t);
    if (r.phase == GodPhase::Stationary) r.phase = GodPhase::Moved;
    // With this, mouse callers get Ended however the press finished and need no case for Canceled.
    if (r.phase == GodPhase::Canceled) r.phase = GodPhase::Ended;
    return r;
}

Reading Read(engine::World& world, TouchUtil::Source source) {
    TouchUtil::Prepare(world);
    InputState& input = InputState::Of(world);
    const bool mouse = source == TouchUtil::Source::Mouse;
    // There is no TakenByUI check in this branch: the filter set by Prepare has already kept such
    // presses from the steps.
    if (world.time().inFixedStep()) {
        if (mouse) return OfMouse(input.StepMouse());
        const auto& touches = input.StepTouches();
        return OfTouch(touches.empty() ? nullptr : &touches.front());
    }
    if (mouse) {
        if (TakenByUI(world, InputState::kMouseFinger)) return {};
        Reading r;
        // Pressed is tested before held, so a frame in which both are true reads as Began and the
        // start of a press is not lost. The delta stays zero here; GetDeltaPosition works it out.
        if (input.ButtonPressed(0)) r.phase = GodPhase::Began;
        else if (input.ButtonHeld(0)) r.phase = GodPhase::Moved;
        else if (input.ButtonReleased(0)) r.phase = GodPhase::Ended;
        if (r.phase != GodPhase::None) r.position = input.mousePosition();
        return r;
    }
    // A finger resting on the UI is passed over, so a second finger can still steer.
    for (const Touch& t : input.touches())
        if (!TakenByUI(world, t.fingerId)) return OfTouch(&t);
    return {};
}

Vec3 OnScreen(const Vec2& p) { return {p.x, p.y, 0}; }

}  // namespace

void TouchUtil::Prepare(engine::World& world) {
    InputState& input = InputState::Of(world);
    if (input.hasStepPressFilter()) return;
    // The world owns its input, so the filter never outlives the world it asks.
    engine::World* const w = &world;
    input.SetStepPressFilter([w](int pointer) { return TakenByUI(*w, pointer); });
}

GodPhase TouchUtil::GetPhase(engine::World& world, Source source) {
    const Reading r = Read(world, source);
    // A press moves the baseline: if the last drag ended at x 100 and the next starts at x 400,
    // its first delta is 0, not 300.
    if (source == Source::Mouse && r.phase == GodPhase::Began) prebPosition = OnScreen(r.position);
    return r.phase;
}

engine::Vec3 TouchUtil::GetPosition(engine::World& world, Source source) {
    const Reading r = Read(world, source);
    if (source == Source::Mouse && r.phase == GodPhase::Began) prebPosition = OnScreen(r.position);
    // Zero is also a real position, the bottom-left corner, so only the phase tells whether there
    // is a touch.
    return r.phase == GodPhase::None ? Vec3(0) : OnScreen(r.position);
}

// The mouse delta is the movement since the previous read, not since the previous frame. With the
// baseline at x 400 and the mouse at 410, the first read gives 10 and a second one straight after
// gives 0.
engine::Vec3 TouchUtil::GetDeltaPosition(engine::World& world, Source source) {
    const Reading r = Read(world, source);
    if (r.phase == GodPhase::None) return Vec3(0);
    if (source == Source::Touch) return OnScreen(r.delta);
    if (r.phase == GodPhase::Began) prebPosition = OnScreen(r.position);
    const Vec3 now = OnScreen(r.position);
    const Vec3 delta = now - prebPosition;
    prebPosition = now;
    return delta;
}

GodPhase TouchUtil::GetPhase() {
    engine::World* w = engine::World::Current();
    return w ? GetPhase(*w) : GodPhase::None;
}

engine::Vec3 TouchUtil::GetPosition() {
    engine::World* w = engine::World::Current();
    return w ? GetPosition(*w) : Vec3(0);
}

engine::Vec3 TouchUtil::GetDeltaPosition() {
    engine::World* w = engine::World::Current();
    return w ? GetDeltaPosition(*w) : Vec3(0);
}

}  // namespace TouchUtility
