// Scene and prefab files (the stages are prefabs): the input is written as an asset and loaded
// by the game's own path, then lives for a few frames. A JSON object with an "object" is taken
// as a prefab (copied into the world twice, the second under the first), anything else as a
// scene. A broken file must be a LoadError; nothing may crash, leak or read freed memory.
#include <cstddef>
#include <cstdint>

#include "engine/core/JsonReader.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool LooksLikePrefab(std::string_view text) {
    try {
        const engine::Json j = engine::JsonReader::Parse(text);
        return j.is_object() && j.contains("object");
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::Text(data, size);
    const bool prefab = LooksLikePrefab(text);
    fuzz_support::WriteAsset(prefab ? "prefabs/FuzzInput" : "scenes/FuzzInput", ".json", text);
    engine::World world(fuzz_support::Options());
    try {
        if (prefab) {
            const auto p = world.resources().Load<engine::Prefab>("prefabs/FuzzInput");
            engine::SceneObject& first = world.Instantiate(p->root());
            world.Instantiate(p->root(), &first);
        } else {
            world.LoadScene("FuzzInput");
        }
    } catch (const engine::LoadError& e) {
        fuzz_support::Refused(e);
        return 0;
    }
    world.StepFrames(3);
    return 0;
}
