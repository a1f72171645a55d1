/*
 * Computes a canvas's scale from the screen size and has the canvas take it up on enabling.
 */
#include "engine/ui/CanvasFit.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void CanvasFit::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("referenceSize", &CanvasFit::referenceSize).Add("match", &CanvasFit::match).Add("mode", &CanvasFit::mode);
}

float CanvasFit::ScaleFor(Vec2 screen, Vec2 reference, float match, CanvasFitMode mode) {
    // The floor of 1 keeps a zero side from giving an infinite or undefined logarithm.
    const float byWidth = std::log2(std::max(screen.x, 1.0f) / std::max(reference.x, 1.0f));
    const float byHeight = std::log2(std::max(screen.y, 1.0f) / std::max(reference.y, 1.0f));
    if (mode == CanvasFitMode::Expand) return std::exp2(std::min(byWidth, byHeight));
    const float m = std::clamp(match, 0.0f, 1.0f);
    // For logs 1 and 0 (width doubled, height equal), match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * m);
}

void CanvasFit::OnEnable() {
    if (auto* canvas = GetComponent<Canvas>()) canvas->Refresh();
}

}  // namespace engine

SPLAT_COMPONENT(engine::CanvasFit)
