#pragma once
#include "engine/core/Enum.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CanvasFitMode { MatchWidthOrHeight, Expand };

template <>
struct EnumTable<CanvasFitMode> {
    static constexpr EnumEntry<CanvasFitMode> entries[] = {
        {"MatchWidthOrHeight", CanvasFitMode::MatchWidthOrHeight},
        {"Expand", CanvasFitMode::Expand},
    };
};

// Scales the screen canvas on its object with the screen, so that a layout made for the
// reference size fills any screen alike. match chooses what follows the screen: 0 its width,
// 1 its height; in between, the two scales are blended in log space, so that halving one side
// and doubling the other at 0.5 leaves the scale at 1. In the Expand mode match is not read: the
// smaller of the two scales is taken, so that the whole reference rectangle lies on any screen,
// whatever its shape (a portrait layout on a landscape window gains room at the sides). The
// canvas's scaleFactor is overwritten with the result; without a fit, scaleFactor stays as it
// is set.
class CanvasFit : public Component {
public:
    Vec2 referenceSize{1080, 1920};  // pixels; each side read as at least 1
    float match = 0;                 // 0..1; read clamped
    CanvasFitMode mode = CanvasFitMode::MatchWidthOrHeight;

    static void DeclareFields(FieldList<Component>& f);

    // Pixels per canvas unit on a screen of `screen` pixels.
    static float ScaleFor(Vec2 screen, Vec2 reference, float match,
                          CanvasFitMode mode = CanvasFitMode::MatchWidthOrHeight);
    float ScaleFor(Vec2 screen) const { return ScaleFor(screen, referenceSize, match, mode); }

    // Added or enabled on a live canvas, the canvas takes the new scale at once.
    void OnEnable() override;
};

}  // namespace engine
