#pragma once
// A controller file (assets/animations/...Controller.json) lists the states of each layer:
//   {"layers": [{"name": "Base Layer", "defaultState": "Idle",
//                "states": [{"name": "Idle", "clip": "animations/character/Idle", "speed": 1}]}]}
// A state's full path is "<layer name>.<state name>" ("Base Layer.Run"); its hash is
// Animator::StringToHash of that path. Clips load with the controller, so a missing clip is
// a load error of the controller file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::string fullPath;
    std::int32_t nameHash = 0;
    std::int32_t fullPathHash = 0;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = 0;  // index into states
    // By full path or short name, by full-path or short-name hash; -1 if absent.
    int Find(std::string_view state) const;
    int Find(std::int32_t hash) const;
};

class AnimatorController {
public:
    std::string assetPath;
    std::vector<AnimatorLayer> layers;

    // Reads a controller; clips come from `loadClip` (throws LoadError for a bad clip).
    static AnimatorController Parse(const Json& j, const std::string& file,
                                    const std::function<std::shared_ptr<const AnimationClip>(const std::string&)>& loadClip);
};

template <>
struct FieldCodec<std::shared_ptr<const AnimatorController>> : detail::AssetCodec<AnimatorController> {};

}  // namespace engine
