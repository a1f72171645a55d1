/*
 * Steps the world by the project's fixed frame time, not the clock, so machine speed leaves game
 * time unchanged.
 */
#include "app/HeadlessFrames.h"

#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace app {

void HeadlessFrames::Attach(engine::World& world) { engine::Screen::Of(world).SetSize(width_, height_); }

bool HeadlessFrames::NextFrame(engine::World& world) {
    world.StepFrame(world.project().headlessFrameTime);
    return true;
}

}  // namespace app
