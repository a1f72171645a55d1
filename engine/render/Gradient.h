#pragma once
#include <vector>

#include "engine/core/FieldList.h"

namespace engine {

struct GradientColorKey {
    Color color = Color::White();  // its alpha is not used: alpha keys decide the alpha
    float time = 0;                // 0..1
    static void DeclareFields(FieldList<GradientColorKey>& f) {
        f.Add("color", &GradientColorKey::color).Add("time", &GradientColorKey::time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;  // 0..1
    static void DeclareFields(FieldList<GradientAlphaKey>& f) {
        f.Add("alpha", &GradientAlphaKey::alpha).Add("time", &GradientAlphaKey::time);
    }
};

// Colour along 0..1, blended linearly between keys; colour and alpha have their own keys.
// Before the first key and after the last the nearest key holds. No colour keys is white, no
// alpha keys is opaque. Keys need not be sorted.
class Gradient {
public:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    static void DeclareFields(FieldList<Gradient>& f) {
        f.Add("colorKeys", &Gradient::colorKeys).Add("alphaKeys", &Gradient::alphaKeys);
    }
    // A gradient from one colour to another, alpha from theirs.
    static Gradient Between(const Color& from, const Color& to);

    Color Evaluate(float t) const;
};

}  // namespace engine
