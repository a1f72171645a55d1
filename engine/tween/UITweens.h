#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class World;
class UIRect;
class UIGraphic;

// Tweens of UI elements, started in the next tween pass with the default ease until another is
// set. Each reads its start when it starts and is linked to the component it changes, so it is
// killed once that component or its object is destroyed, and TweenEngine::Kill(component)
// stops it.
namespace tweens {
// The rectangle's anchored position, both axes.
TweenHandle AnchoredMove(World& world, UIRect& target, Vec2 end, float duration);
// The vertical anchored position only; the horizontal one is left to whatever else sets it.
TweenHandle AnchoredMoveY(World& world, UIRect& target, float end, float duration);
// The alpha of the graphic's colour; red, green and blue are left alone.
TweenHandle Fade(World& world, UIGraphic& target, float alpha, float duration);
}  // namespace tweens

}  // namespace engine
