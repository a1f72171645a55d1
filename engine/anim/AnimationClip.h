#pragma once
// A clip file (assets/animations/NAME.json):
//   {"name": "run_Dynamic02",            optional; the file's name otherwise
//    "length": 0.8, "loop": true,         length in seconds, above 0
//    "events": [{"time": 0.2, "function": "OnMakeLeftFootprint"}],
//    "joints": {"Body/ArmL": {"rotation": [[0, 0, 0, 30], [0.4, 0, 0, -30]],
//                             "position": [[0, 0, 1, 0]]}}}
// A joint is a path of object names below the animated object ("" for the object itself);
// each key is [time, x, y, z]: Euler degrees for rotation, local units for position, factors
// for "scale". UI parts take two more tracks: "alpha" keys [time, a] set the alpha of the
// part's UIGroup (fading it and everything below), "color" keys [time, r, g, b, a] the colour
// of its UI graphic. Times run from 0 to the length, in rising order; between keys values
// blend linearly, and from the last key on the value is that key's, to the bit.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/render/AssetField.h"

namespace engine {

struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

struct JointTrack {
    std::vector<std::pair<float, Vec3>> positions;
    std::vector<std::pair<float, Quat>> rotations;
    std::vector<std::pair<float, Vec3>> scales;
    std::vector<std::pair<float, float>> alphas;
    std::vector<std::pair<float, Color>> colors;
};

// What a track sets on its part; a value whose track has no keys is left as given.
struct JointPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    float alpha = 1;
    Color color = Color::White();
};

class AnimationClip {
public:
    std::string name;
    std::string assetPath;
    float length = 1;
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time
    std::map<std::string, JointTrack> joints;

    // Throws LoadError naming `file` and the JSON path of the fault.
    static AnimationClip Parse(const Json& j, const std::string& file, const std::string& defaultName);

    // The joint's pose at `time` seconds into the clip (clamped to 0..length); a value
    // without keys is left as given.
    void Sample(const JointTrack& track, float time, JointPose& pose) const;
};

template <>
struct FieldCodec<std::shared_ptr<const AnimationClip>> : detail::AssetCodec<AnimationClip> {};

}  // namespace engine
