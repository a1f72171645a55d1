#pragma once
#include "engine/core/FieldList.h"

namespace engine {

// What an ink canvas paints with: a colour and a size. The scale is a share (0..1) of the
// canvas's maxBrushScale; it is kept within [0, 1] however it is set or read from data.
class Brush {
public:
    Color color = Color::White();

    Brush() = default;
    Brush(const Color& c, float s) : color(c) { SetScale(s); }

    float scale() const { return math::Clamp01(scale_); }
    void SetScale(float s) { scale_ = math::Clamp01(s); }

    static void DeclareFields(FieldList<Brush>& f) { f.Add("color", &Brush::color).Add("scale", &Brush::scale_); }

private:
    float scale_ = 0.1f;
};

}  // namespace engine
