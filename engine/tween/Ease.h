#pragma once
#include "engine/core/Enum.h"

namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    OutBounce,
};

// By name, so that scene data can choose an ease (camera blends).
template <>
struct EnumTable<Ease> {
    static constexpr EnumEntry<Ease> entries[] = {
        {"Linear", Ease::Linear},
        {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
        {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
        {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart}, {"InOutQuart", Ease::InOutQuart},
        {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
        {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
        {"OutBounce", Ease::OutBounce},
    };
};

// The ease of every tween that is not given one: out-quad, quick at first and settling gently
// on the end, the usual default of tween engines. "The default ease" in a caller means this.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for a time fraction t in [0, 1]; 0 and 1 map to themselves.
float Evaluate(Ease ease, float t);

}  // namespace engine
