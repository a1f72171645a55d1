#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Scales the screen canvas on its object with the screen, so that a layout made for the
// reference size fills any screen alike. match chooses what follows the screen: 0 its width,
// 1 its height; in between, the two scales are blended in log space, so that halving one side
// and doubling the other at 0.5 leaves the scale at 1. The canvas's scaleFactor is
// overwritten with the result; without a fit, scaleFactor stays as it is set.
class CanvasFit : public Component {
public:
    Vec2 referenceSize{1080, 1920};  // pixels; each side read as at least 1
    float match = 0;                 // 0..1; read clamped

    static void DeclareFields(FieldList<Component>& f);

    // Pixels per canvas unit on a screen of `screen` pixels.
    static float ScaleFor(Vec2 screen, Vec2 reference, float match);
    float ScaleFor(Vec2 screen) const { return ScaleFor(screen, referenceSize, match); }

    // Added or enabled on a live canvas, the canvas takes the new scale at once.
    void OnEnable() override;
};

}  // namespace engine
