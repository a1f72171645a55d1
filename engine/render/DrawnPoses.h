#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/core/Math.h"

namespace engine {

class Transform;
class World;

// Where drawing puts things. The physics and whatever moves in FixedUpdate move in fixed steps
// of 0.02 s, which do not fall on the frames (50 steps against 60 frames a second would show
// every sixth frame as the one before it), so a transform moved by the latest fixed step is
// drawn between its poses before and after that step, by the share of a step that the frame's
// time has run past it. Everything below it follows; everything else is drawn where it is.
//
// Drawing only: nothing here changes a transform, so what a headless run plays is untouched.
class DrawnPoses {
public:
    // For the frame the world has just run (forgets the last frame's poses).
    void Begin(const World& world);

    const Mat4& LocalToWorld(const Transform& t);
    Vec3 Position(const Transform& t) { return Vec3(LocalToWorld(t)[3]); }
    Quat Rotation(const Transform& t);

    std::uint64_t step() const { return step_; }
    float fraction() const { return fraction_; }

private:
    struct Entry {
        Mat4 localToWorld{1};
        bool between = false;  // drawn between two steps' poses (itself or a parent)
    };
    const Entry& Find(const Transform& t);

    std::unordered_map<const Transform*, Entry> entries_;
    std::uint64_t step_ = 0;
    float fraction_ = 1;
};

}  // namespace engine
