#pragma once
#include "engine/core/Math.h"
#include "game/characters/GodPhase.h"

namespace engine {
class World;
}

namespace TouchUtility {

// The one touch the game steers by: the first finger on a phone, or on any other device once
// its screen has shown it is a touch screen (a finger came down: a browser on a phone, a
// desktop's touch screen); before that, the left mouse button. The first touch counts the
// mouse's too, so the mouse still steers on a device that has both. Read inside a fixed step it is the steps' view of the input, in which every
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
    // What `world`'s device is read by: the touches on a phone or a touch screen, else the mouse.
    static Source SourceOf(engine::World& world);

    // The mouse position at the last press or delta read.
    static engine::Vec3 prebPosition;

    // The running world's touch (none without a world).
    static GodPhase GetPhase();
    static engine::Vec3 GetPosition();
    static engine::Vec3 GetDeltaPosition();

    static GodPhase GetPhase(engine::World& world) { return GetPhase(world, SourceOf(world)); }
    static engine::Vec3 GetPosition(engine::World& world) { return GetPosition(world, SourceOf(world)); }
    static engine::Vec3 GetDeltaPosition(engine::World& world) { return GetDeltaPosition(world, SourceOf(world)); }
    static GodPhase GetPhase(engine::World& world, Source source);
    static engine::Vec3 GetPosition(engine::World& world, Source source);
    static engine::Vec3 GetDeltaPosition(engine::World& world, Source source);

    // Makes the world's input keep presses the UI takes away from the fixed steps. The readers
    // above do it on first use; a controller does it on creation, so that no press made before
    // its first read slips past the UI.
    static void Prepare(engine::World& world);
};

}  // namespace TouchUtility
