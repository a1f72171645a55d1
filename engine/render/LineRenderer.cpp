/*
 * Stores a line's points and derives their world positions and the box around them. Reads made
 * here go through GetPosition and its range check, and bounds are worked out afresh on each call,
 * so edits to the public fields need no notification.
 */
#include "engine/render/LineRenderer.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"

namespace engine {

void LineRenderer::DeclareFields(FieldList<Component>& f) {
    Renderer::DeclareFields(f);
    f.Add("positions", &LineRenderer::positions)
        .Add("startWidth", &LineRenderer::startWidth)
        .Add("endWidth", &LineRenderer::endWidth)
        .Add("colorGradient", &LineRenderer::colorGradient)
        .Add("useWorldSpace", &LineRenderer::useWorldSpace)
        .Add("loop", &LineRenderer::loop);
}

// Shrinking drops points from the end; those that remain keep their values.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(count, 0)), Vec3(0)); }

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("line point " + std::to_string(index) + " of " + std::to_string(positionCount()));
    return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("line point " + std::to_string(index) + " of " + std::to_string(positionCount()));
    positions[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::WorldPosition(int index) const {
    const Vec3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
    // Without points WorldPosition(0) would throw, so the base class answers.
    if (positions.empty()) return Renderer::bounds();
    Bounds b{WorldPosition(0), Vec3(0)};
    for (int i = 1; i < positionCount(); ++i) b.Encapsulate(WorldPosition(i));
    // Half the wider end is added on each axis: widths 0.2 and 0.6 grow the box by 0.3 each way.
    const float w = std::max(startWidth, endWidth) * 0.5f;
    b.extents += Vec3(w);
    return b;
}

}  // namespace engine

SPLAT_COMPONENT(engine::LineRenderer)
