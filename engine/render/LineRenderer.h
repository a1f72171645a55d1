#pragma once
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

namespace engine {

// A strip through points, wide from startWidth to endWidth and coloured by a gradient along
// its length (by point index). Points are world positions unless useWorldSpace is off, then
// local to the object.
class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Gradient colorGradient;
    bool useWorldSpace = true;
    bool loop = false;

    static void DeclareFields(FieldList<Component>& f);

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);  // new points at the origin; below 0 counts as 0
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    Vec3 GetPosition(int index) const;                    // throws std::out_of_range
    void SetPosition(int index, const Vec3& position);    // throws std::out_of_range
    // Width and colour at a fraction 0..1 of the line.
    float WidthAt(float t) const { return math::Lerp(startWidth, endWidth, t); }
    Color ColorAt(float t) const { return colorGradient.Evaluate(t); }
    Vec3 WorldPosition(int index) const;

    Bounds bounds() const override;
};

}  // namespace engine
