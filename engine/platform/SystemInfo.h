#pragma once
#include <string>

namespace engine {

// What the platform says about the machine the game runs on, for the developer overlays.
namespace SystemInfo {

// The GPU's name as the current GL context reports it; "headless" with no context.
std::string GraphicsDeviceName();
// The process's resident memory in bytes (the browser's: its wasm memory); -1 when unknown.
long long ResidentBytes();

}  // namespace SystemInfo

}  // namespace engine
