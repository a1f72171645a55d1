#pragma once
#include <functional>

namespace game {

// Changes scenes behind the fade: the picture fades out, the scene changes under the full cover,
// and the new scene fades in. The cover lives on the overlay canvas, which outlives the load.
class SceneFader {
public:
    // Frames of the new scene under the full cover before it fades in: the first one may carry
    // the whole time the load took, which would swallow most of the fade.
    static constexpr int kCoveredFrames = 1;

    // `load` asks for the new scene once the cover is complete (with no fade template it runs at
    // once). Returns false, doing nothing, while a scene change is already on its way.
    static bool FadeToScene(std::function<void()> load);
    // The picture is fading out or stands covered: a scene change is on its way.
    static bool IsChanging();
};

}  // namespace game
