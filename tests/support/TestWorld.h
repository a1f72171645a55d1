#pragma once
// A world for tests: the project's real settings and assets, a fixed seed, headless frames.
#include <filesystem>

#include "engine/scene/World.h"

namespace testing_support {

inline std::filesystem::path AssetsDir() { return SPLATDASH_ASSETS_DIR; }

inline engine::WorldOptions TestOptions(std::uint32_t seed = 1) {
    engine::WorldOptions o;
    o.project = engine::ProjectSettings::Load(AssetsDir() / "project.json");
    o.assetsRoot = AssetsDir();
    o.seed = seed;
    return o;
}

// One headless frame of the project's fixed frame time.
inline void Step(engine::World& w, int frames = 1) { w.StepFrames(frames); }

}  // namespace testing_support
