#pragma once
#include <memory>
#include <string>

#include "engine/core/FieldList.h"
#include "engine/render/Texture.h"

namespace engine {

// How a surface is drawn: a colour, and optionally a texture drawn over it (an ink canvas's
// paint, for instance). Shared by every renderer that was given the same one; a renderer's
// material() makes it a copy of its own.
class Material {
public:
    std::string name;
    Color color = Color::White();
    std::shared_ptr<Texture> texture;  // drawn over the colour by its own alpha (paint); none: colour only
    std::string assetPath;             // set for materials loaded from assets/materials
    // A thin line around the silhouette of what is drawn with this material, in this colour
    // (the characters' dark edge, so that each reads on the light floor); clear: none.
    Color outline = Color::Clear();
    // A pattern in world space, for the stage's own pieces: `pattern` darkens every other square
    // of `patternScale` metres by that share (a faint checker that shows speed on a floor; 1 gives
    // black and white checks), `sideShade` darkens the faces that do not face up by that share
    // (a floor's edges stand out from its top). Both are kept within [0, 1] when drawn.
    float pattern = 0;
    float patternScale = 1;  // 0 or less: no checker
    float sideShade = 0;

    static void DeclareFields(FieldList<Material>& f) {
        f.Add("name", &Material::name).Add("color", &Material::color).Add("outline", &Material::outline);
        f.Add("pattern", &Material::pattern).Add("patternScale", &Material::patternScale).Add("sideShade", &Material::sideShade);
    }
};

// Material fields: an asset path ("materials/Body", loaded and shared within the world), an
// inline object of fields ({"color": "#FF0000"}, one material of its own), or null.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static constexpr FieldKind kKind = FieldKind::Asset;
    static constexpr bool kRemaps = false;
    static Json Save(const std::shared_ptr<Material>& m);
    static void Load(std::shared_ptr<Material>& m, const Json& j, LoadContext* ctx);
    static void Parse(std::shared_ptr<Material>& m, std::string_view text);
    template <class R>
    static void Remap(std::shared_ptr<Material>&, const R&) {}
};

}  // namespace engine
