#pragma once
#include "engine/core/Math.h"
#include "game/characters/GodPhase.h"

namespace engine {
class World;
}

namespace TouchUtility {

// The one touch the game steers by: the first finger on a phone, the left mouse button on any
// other platform. Read inside a fixed step it is the steps' view of the input, in which every
// press and release reaches a step; read elsewhere, the frame's. A press that went down on the
// UI reads as no touch until that finger (or button) lifts. Positions are screen pixels from the
// bottom-left corner, z 0.
class TouchUtil {
public:
    enum class Source { Touch, Mouse };

    static bool IsAndroid();
    static bool IsIOS();
    static bool IsEditor();  // neither phone platform: the mouse is read
    static Source PlatformSource() { return IsEditor() ? Source::Mouse : Source::Touch; }

    // The mouse position at the last press or delta read.
    static engine::Vec3 prebPosition;

    // The running world's touch (none without a world).
    static GodPhase GetPhase();
    static engine::Vec3 GetPosition();
    static engine::Vec3 GetDeltaPosition();

    static GodPhase GetPhase(engine::World& world, Source source = PlatformSource());
    static engine::Vec3 GetPosition(engine::World& world, Source source = PlatformSource());
    static engine::Vec3 GetDeltaPosition(engine::World& world, Source source = PlatformSource());

    // Makes the world's input keep presses the UI takes away from the fixed steps. The readers
    // above do it on first use; a controller does it on creation, so that no press made before
    // its first read slips past the UI.
    static void Prepare(engine::World& world);
};

}  // namespace TouchUtility
