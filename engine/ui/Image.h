#pragma once
#include <string>

#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/ui/UIGraphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

template <>
struct EnumTable<ImageType> {
    static constexpr EnumEntry<ImageType> entries[] = {
        {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
};

// A picture filling the object's UIRect: a sprite (by name, from assets/ui) tinted by colour.
// A Filled image shows the share fillAmount of itself, from the left. With a corner radius its
// corners are rounded (in the rectangle's units, at most half its shorter side); the face of a
// button takes its button's radius when that is the larger.
class Image : public UIGraphic {
public:
    std::string sprite;  // empty: a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    float fillAmount = 1;  // 0..1; read clamped
    float cornerRadius = 0;

    static void DeclareFields(FieldList<Component>& f);
    float clampedFill() const { return math::Clamp01(fillAmount); }
};

}  // namespace engine
