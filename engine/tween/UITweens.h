#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class World;
class UIGroup;
class UIRect;
class UIGraphic;

// Tweens of UI elements, started in the next tween pass with the default ease until another is
// set, in game time unless set to real time. Each reads its start when it starts, ends exactly
// on its end on its last frame, and is linked to the component it changes, so it is killed once
// that component or its object is destroyed, and TweenEngine::Kill(component) stops it.
namespace tweens {
// The rectangle's anchored position, both axes.
TweenHandle AnchoredMove(World& world, UIRect& target, Vec2 end, float duration);
// The vertical anchored position only; the horizontal one is left to whatever else sets it.
TweenHandle AnchoredMoveY(World& world, UIRect& target, float end, float duration);
// The alpha of the graphic's colour; red, green and blue are left alone.
TweenHandle Fade(World& world, UIGraphic& target, float alpha, float duration);
// The graphic's whole colour, alpha included, each channel on the same eased pace.
TweenHandle Tint(World& world, UIGraphic& target, Color end, float duration);
// The group's alpha, which fades everything on its object and below at once. Eases that
// overshoot (the Back eases) may carry it past 0..1 on the way; the group reads it clamped.
TweenHandle GroupFade(World& world, UIGroup& target, float alpha, float duration);
}  // namespace tweens

}  // namespace engine
