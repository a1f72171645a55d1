#pragma once
#include "app/FrameDriver.h"

namespace app {

// Frames of the project's fixed frame time, as fast as they run, drawn nowhere: a run that is
// exactly repeatable from its seed and input.
class HeadlessFrames final : public FrameDriver {
public:
    HeadlessFrames(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}

    void Attach(engine::World& world) override;
    bool NextFrame(engine::World& world) override;

private:
    int width_, height_;
};

}  // namespace app
